// The machine's serial number, from the platform expert device of the I/O
// registry.
#pragma once

#include <unicode/unistr.h>

#include <optional>
#include <string>

namespace deviceinfo {

// GetSystemSN answers the serial number of the registry's root entry
// ("IOService:/"); nullopt when the entry or its "IOPlatformSerialNumber"
// (a text) is missing.
std::optional<icu::UnicodeString> GetSystemSN();

// getmbsn answers the serial number of the first "IOPlatformExpertDevice" as
// its Mac OS Roman C string, or as UTF-8 when the platform does not keep it in
// that form; empty when the device or the number is missing.
std::string getmbsn();

}  // namespace deviceinfo
