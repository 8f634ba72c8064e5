// The active network interfaces with their IPv4 and MAC addresses. An
// interface entry counts when it is up, not the loopback, and has an
// address; interfaces are ordered by their names, byte by byte.
#pragma once

#include <unicode/unistr.h>

#include <string>

namespace deviceinfo {

// GetNicInfo answers, for each interface with an IPv4 address, that address
// followed by ":" and its MAC address when it has a 6-byte link-level
// address, joined by ";" (e.g. 192.168.1.10:a4-5e-60-0b-1c-2d;10.8.0.2);
// the empty text when no interface has an IPv4 address. An interface with
// several IPv4 addresses gives the last one listed.
icu::UnicodeString GetNicInfo();

// GetOnlyIPList answers the IPv4 address of each interface that has one,
// joined by ",".
std::string GetOnlyIPList();

// GetMacList answers the MAC address (six lower-case hex pairs joined by "-")
// of each interface with a 6-byte link-level address, joined by ",".
std::string GetMacList();

}  // namespace deviceinfo
