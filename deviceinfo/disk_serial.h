// Disk serial numbers: the "Serial Number" of the nearest ancestor of a
// disk's media entry in the I/O registry.
#pragma once

#include <unicode/unistr.h>

#include <string>

namespace deviceinfo {

// GetHDSN answers the serial number of "/dev/disk0": the value of the first
// ancestor that has the key, even when that value is empty; the empty text
// when there is no such disk or no ancestor has the key. A value that is not
// text counts as the empty text.
icu::UnicodeString GetHDSN();

// getharddisksn answers the serial numbers of disks 0 to 19 as UTF-8, each
// the first non-empty "Serial Number" among its media entry's ancestors
// (empty when none), joined by ",", where the disks before the first one
// with a serial number add nothing: disk 1 alone with serial B gives B and 18
// commas.
std::string getharddisksn();

}  // namespace deviceinfo
