// The platform's I/O registry (IOKit): a tree of entries in the "IOService"
// plane, each with a class name and properties. The root entry, path
// "IOService:/", is the platform expert device (class
// "IOPlatformExpertDevice") with the machine's serial number in
// "IOPlatformSerialNumber"; each disk has a media entry (class "IOMedia",
// "BSD Name" diskN) whose ancestors carry the drive's "Serial Number".
//
// In this stand-in the tree is read from the system's files each time a
// lookup starts: the serial number from /sys/class/dmi/id/product_serial (or
// product_uuid when that is missing or empty); the disks from /sys/block in
// name order (virtual devices, hidden ones such as the paths of a multipath
// drive, and ones inside another block device's directory such as an eMMC
// card's boot areas, left out) numbered disk0, disk1, ...; a disk's ancestors
// are the sysfs device directories above it, each with a "Serial Number"
// when it has a "serial" attribute, and the disk's own device with the
// serial number udev recorded (ID_SERIAL_SHORT) when it has none. What
// cannot be read (a tree that cannot be searched, a link loop) is absent.
#pragma once

#include <cstdint>
#include <memory>

#include "corefoundation/cf_base.h"
#include "corefoundation/cf_dictionary.h"
#include "corefoundation/cf_string.h"

typedef int kern_return_t;
typedef uint32_t mach_port_t;
typedef uint32_t IOOptionBits;

inline constexpr kern_return_t KERN_SUCCESS = 0;
inline constexpr kern_return_t kIOReturnBadArgument = static_cast<kern_return_t>(0xe00002c2);
inline constexpr kern_return_t kIOReturnNoDevice = static_cast<kern_return_t>(0xe00002c0);
inline constexpr mach_port_t kIOMasterPortDefault = 0;
#define kIOServicePlane "IOService"

// A reference to a registry entry; null (0) is no entry. Each entry a call
// answers is owned by the caller, who gives it back with IOObjectRelease.
struct IORegistryHandle;
typedef IORegistryHandle* io_object_t;
typedef io_object_t io_registry_entry_t;
typedef io_object_t io_service_t;

// IORegistryEntryFromPath answers the entry at `path`; only the root path
// "IOService:/" is known here. 0 when there is no such entry.
io_registry_entry_t IORegistryEntryFromPath(mach_port_t masterPort, const char* path);

// IOServiceMatching answers a new matching dictionary for entries of class
// `name`; IOServiceGetMatchingService consumes it (one reference) and answers
// the first entry of that class, or 0.
CFMutableDictionaryRef IOServiceMatching(const char* name);
io_service_t IOServiceGetMatchingService(mach_port_t masterPort, CFDictionaryRef matching);

// IORegistryEntryCreateCFProperty answers a new reference to the entry's
// property `key`, or null when the entry (0 included) has none.
CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key, CFAllocatorRef allocator,
                                          IOOptionBits options);

// IORegistryEntryCreateCFProperties sets *properties to a new dictionary of
// all the entry's properties and answers KERN_SUCCESS; on failure *properties
// is null.
kern_return_t IORegistryEntryCreateCFProperties(io_registry_entry_t entry, CFMutableDictionaryRef* properties,
                                                CFAllocatorRef allocator, IOOptionBits options);

// IORegistryEntryGetParentEntry sets *parent to the entry's parent in `plane`
// (only "IOService" is known) and answers KERN_SUCCESS; kIOReturnNoDevice,
// with *parent 0, for the root.
kern_return_t IORegistryEntryGetParentEntry(io_registry_entry_t entry, const char* plane, io_registry_entry_t* parent);

// IOObjectRelease gives an entry back.
kern_return_t IOObjectRelease(io_object_t object);

// IOOwned holds an entry and gives it back when destroyed.
struct IOObjectReleaser {
  void operator()(io_object_t object) const { IOObjectRelease(object); }
};
using IOOwned = std::unique_ptr<IORegistryHandle, IOObjectReleaser>;
