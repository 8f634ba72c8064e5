/*
 * Reads the platform serial number from the I/O registry in two ways, GetSystemSN by the root path
 * and getmbsn by a matching service, each holding the registry objects it opens in IOOwned and
 * CFOwned owners.
 */
#include "deviceinfo/platform_serial.h"

#include "corefoundation/cf_string.h"
#include "deviceinfo/cf_text.h"
#include "foundation/ns_string.h"
#include "iokit/io_registry.h"

namespace deviceinfo {

std::optional<icu::UnicodeString> GetSystemSN() {
  IOOwned root(IORegistryEntryFromPath(kIOMasterPortDefault, "IOService:/"));
  CFOwned<CFTypeRef> value(
      IORegistryEntryCreateCFProperty(root.get(), CFSTR("IOPlatformSerialNumber"), kCFAllocatorDefault, 0));
  // The root entry is released as soon as the property is copied; the copied value keeps its own
  // owner.
  root.reset();
  return textOfCFString(value.get());
}

std::string getmbsn() {
  IOOwned service(IOServiceGetMatchingService(kIOMasterPortDefault, IOServiceMatching("IOPlatformExpertDevice")));
  if (!service) return {};
  CFOwned<CFTypeRef> value(
      IORegistryEntryCreateCFProperty(service.get(), CFSTR("IOPlatformSerialNumber"), kCFAllocatorDefault, 0));
  if (!value || CFGetTypeID(value.get()) != CFStringGetTypeID()) return {};
  // CFStringGetCStringPtr answers null when no direct pointer is available, and the text is then
  // converted instead.
  if (const char* direct = CFStringGetCStringPtr(static_cast<CFStringRef>(value.get()), kCFStringEncodingMacRoman))
    return direct;
  // Not kept as a Mac OS Roman C string: the fingerprint wants text, so UTF-8.
  std::optional<icu::UnicodeString> text = textOfCFString(value.get());
  return text ? ns_string::publicUtf8UpToFirstZero(*text) : std::string();
}

}  // namespace deviceinfo
