// The object model of the platform's CoreFoundation, as far as the device
// facts use it: reference-counted objects reached through opaque references,
// released with CFRelease.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

typedef const void* CFTypeRef;
typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef const struct CFAllocatorOpaque* CFAllocatorRef;

inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

struct CFRange {
  CFIndex location;
  CFIndex length;
};

inline constexpr CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }

// CFRetain adds a reference to `object` and answers it. CFRelease drops one and
// destroys the object with the last. Constant strings (CFSTR) are never
// destroyed. Both ignore null.
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);

// CFGetTypeID answers the type of `object`, to compare with the type getters
// (CFStringGetTypeID(), ...); 0 for null.
CFTypeID CFGetTypeID(CFTypeRef object);

// CFOwned holds one reference and releases it when destroyed.
struct CFReleaser {
  void operator()(CFTypeRef object) const { CFRelease(object); }
};
template <class Ref>
using CFOwned = std::unique_ptr<std::remove_pointer_t<Ref>, CFReleaser>;
