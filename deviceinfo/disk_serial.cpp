#include "deviceinfo/disk_serial.h"

#include "corefoundation/cf_dictionary.h"
#include "corefoundation/cf_string.h"
#include "deviceinfo/cf_text.h"
#include "diskarbitration/disk_arbitration.h"
#include "foundation/ns_string.h"
#include "iokit/io_registry.h"

namespace deviceinfo {

namespace {

constexpr int kDiskCount = 20;

// Walks up the "IOService" ancestors of the named disk's media entry (the
// entry itself not examined). Stops at the first ancestor that has a
// "Serial Number", or, with `skipEmpty`, at the first whose serial number
// is a non-empty text; answers that text, or the empty text.
icu::UnicodeString serialAboveMedia(const char* deviceName, bool skipEmpty) {
  CFOwned<DASessionRef> session(DASessionCreate(kCFAllocatorDefault));
  CFOwned<DADiskRef> disk(DADiskCreateFromBSDName(kCFAllocatorDefault, session.get(), deviceName));
  IOOwned current(DADiskCopyIOMedia(disk.get()));
  while (current) {
    io_registry_entry_t parent = nullptr;
    if (IORegistryEntryGetParentEntry(current.get(), kIOServicePlane, &parent) != KERN_SUCCESS) break;
    current.reset(parent);
    CFMutableDictionaryRef properties = nullptr;
    IORegistryEntryCreateCFProperties(current.get(), &properties, kCFAllocatorDefault, 0);
    CFOwned<CFMutableDictionaryRef> owned(properties);
    const void* value = properties ? CFDictionaryGetValue(properties, CFSTR("Serial Number")) : nullptr;
    icu::UnicodeString text = textOfCFString(value).value_or(icu::UnicodeString());
    if (skipEmpty ? !text.isEmpty() : value != nullptr) return text;
  }
  return {};
}

}  // namespace

icu::UnicodeString GetHDSN() { return serialAboveMedia("/dev/disk0", false); }

std::string getharddisksn() {
  std::string list;
  for (int n = 0; n < kDiskCount; ++n) {
    std::string name = "/dev/disk" + std::to_string(n);
    std::string serial = ns_string::publicUtf8UpToFirstZero(serialAboveMedia(name.c_str(), true));
    if (!list.empty()) list += ",";
    list += serial;
  }
  return list;
}

}  // namespace deviceinfo
