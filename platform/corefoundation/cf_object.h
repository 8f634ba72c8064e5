// Inside the CoreFoundation stand-in (and the stand-ins that make CF objects):
// the object every reference points at, and the conversions between the
// opaque references and it. Not for the system's code.
#pragma once

#include <cstdint>

#include "corefoundation/cf_base.h"

struct CFObject {
  explicit CFObject(CFTypeID type) : typeID(type) {}
  CFObject(const CFObject&) = delete;
  CFObject& operator=(const CFObject&) = delete;
  virtual ~CFObject() = default;

  const CFTypeID typeID;
  mutable uint32_t references = 1;
  bool constant = false;  // CFSTR strings: never destroyed
};

namespace cf_internal {

// Type numbers of the stand-in's object kinds.
enum : CFTypeID {
  kStringTypeID = 7,
  kDictionaryTypeID = 18,
  kTimeZoneTypeID = 41,
  kLocaleTypeID = 42,
  kDASessionTypeID = 300,
  kDADiskTypeID = 301,
};

inline const CFObject* objectOf(CFTypeRef ref) { return static_cast<const CFObject*>(ref); }

// The object behind `ref` as T when it is of type `type`; null otherwise.
template <class T>
const T* as(CFTypeRef ref, CFTypeID type) {
  const CFObject* object = objectOf(ref);
  return object != nullptr && object->typeID == type ? static_cast<const T*>(object) : nullptr;
}

// The opaque reference of a new or existing object.
template <class Ref>
Ref refOf(const CFObject* object) {
  return static_cast<Ref>(static_cast<const void*>(object));
}
template <class Ref>
Ref mutableRefOf(CFObject* object) {
  return static_cast<Ref>(static_cast<void*>(object));
}

}  // namespace cf_internal
