// Scriptable objects as the host counts them: creation through the class's
// allocate operation (or a plain NPObject), reference counting, and
// deallocation when the count reaches zero. Every live object is known, so a
// test can see what was not released and a release of an unknown pointer is
// noticed instead of followed.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "host/problem_log.h"
#include "npapi/npapi.h"
#include "npapi/npruntime.h"

namespace veilhost {

class ObjectTracker {
 public:
  explicit ObjectTracker(ProblemLog& problems) : problems_(problems) {}

  // create runs aClass->allocate(npp, aClass) when the class has one, else
  // allocates a bare NPObject; it then sets _class and a reference count of 1.
  // Returns null when the class is null or allocation fails.
  NPObject* create(NPP npp, NPClass* aClass);
  // retain adds a reference and returns the object; null and unknown objects
  // are returned untouched (an unknown one is logged).
  NPObject* retain(NPObject* object);
  // release drops a reference; at zero the object leaves the live set and is
  // deallocated (the class's deallocate, or freed). Null is ignored; an
  // unknown object is logged and left alone.
  void release(NPObject* object);

  bool isLive(const NPObject* object) const { return live_.count(object) != 0; }
  std::size_t liveCount() const { return live_.size(); }

 private:
  ProblemLog& problems_;
  // Live objects, each with whether the host allocated its storage itself.
  std::unordered_map<const NPObject*, bool> live_;
};

}  // namespace veilhost
