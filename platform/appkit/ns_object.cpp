/*
 * Counts references by hand and tells the recorder of every object made and destroyed.
 */
#include "appkit/ns_object.h"

#include "appkit/recorder.h"

NSObject::NSObject() { appkit_recorder::objectCreated(); }

NSObject::~NSObject() { appkit_recorder::objectDestroyed(); }

void NSObject::retain() { ++references_; }

void NSObject::release() {
  // Only the release that takes the count from one to zero deletes, and the virtual destructor
  // runs the subclass's teardown.
  if (--references_ == 0) delete this;
}

const char* NSObject::className() const { return "NSObject"; }

icu::UnicodeString NSStringFromClass(const NSObject* object) {
  // A null object yields the empty string.
  if (object == nullptr) return icu::UnicodeString();
  return icu::UnicodeString::fromUTF8(object->className());
}
