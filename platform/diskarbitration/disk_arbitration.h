// The platform's disk arbitration: disks named by their device names
// ("disk0" or "/dev/disk0") and their media entries in the I/O registry.
#pragma once

#include "corefoundation/cf_base.h"
#include "iokit/io_registry.h"

typedef const struct DASessionOpaque* DASessionRef;
typedef const struct DADiskOpaque* DADiskRef;

// DASessionCreate answers a new session; the caller releases it with CFRelease.
DASessionRef DASessionCreate(CFAllocatorRef allocator);

// DADiskCreateFromBSDName answers a new disk object for the device name, also
// when no such disk exists; null for a null session or name. The caller
// releases it with CFRelease.
DADiskRef DADiskCreateFromBSDName(CFAllocatorRef allocator, DASessionRef session, const char* name);

// DADiskCopyIOMedia answers the disk's media entry in the I/O registry, owned
// by the caller (IOObjectRelease), or 0 when there is no such disk.
io_service_t DADiskCopyIOMedia(DADiskRef disk);
