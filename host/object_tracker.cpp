/*
 * Creates, counts and disposes of NPObjects, keeping a map from each live object to whether the
 * host supplied its storage. create registers an object with a count of 1, and retain and release
 * move that count. The last release removes the map entry before passing the object to the class's
 * deallocate or to free. Misuse goes to the problem log instead of touching memory.
 */
#include "host/object_tracker.h"

#include <cstdio>
#include <cstdlib>

namespace veilhost {

namespace {

std::string describe(const char* what, const NPObject* object) {
  char text[96];
  std::snprintf(text, sizeof text, "%s of %p, which is not a live object", what,
                static_cast<const void*>(object));
  return text;
}

}  // namespace

NPObject* ObjectTracker::create(NPP npp, NPClass* aClass) {
  if (aClass == nullptr) return nullptr;
  NPObject* object = nullptr;
  // With no allocate operation, the host makes a zeroed bare NPObject and must free that storage
  // itself later.
  bool hostAllocated = aClass->allocate == nullptr;
  if (hostAllocated) {
    object = static_cast<NPObject*>(std::calloc(1, sizeof(NPObject)));
  } else {
    object = aClass->allocate(npp, aClass);
  }
  if (object == nullptr) return nullptr;
  // Set after allocate returns, so anything the class wrote to these two fields is overwritten.
  object->_class = aClass;
  object->referenceCount = 1;
  live_[object] = hostAllocated;
  return object;
}

NPObject* ObjectTracker::retain(NPObject* object) {
  if (object == nullptr) return nullptr;
  if (!isLive(object)) {
    problems_.add(describe("NPN_RetainObject", object));
    return object;
  }
  ++object->referenceCount;
  return object;
}

void ObjectTracker::release(NPObject* object) {
  if (object == nullptr) return;
  auto it = live_.find(object);
  if (it == live_.end()) {
    problems_.add(describe("NPN_ReleaseObject", object));
    return;
  }
  // A live object whose count is already 0 is logged, not decremented below zero.
  if (object->referenceCount == 0) {
    problems_.add(describe("NPN_ReleaseObject (count already 0)", object));
    return;
  }
  if (--object->referenceCount != 0) return;
  bool hostAllocated = it->second;
  live_.erase(it);  // before deallocate, which may release further objects
  NPClass* aClass = object->_class;
  // Storage from calloc always goes to free, even when the class has a deallocate.
  if (!hostAllocated && aClass != nullptr && aClass->deallocate != nullptr) {
    aClass->deallocate(object);
  } else {
    std::free(object);
  }
}

}  // namespace veilhost
