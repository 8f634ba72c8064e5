// The device fingerprint: one JSON object of hardware, network and
// environment facts.
#pragma once

#include <string>
#include <string_view>

namespace deviceinfo {

// getdeviceinfo gathers the facts afresh (running "arp -a" twice and one
// request of the vendor lookup, all blocking) and answers the document in
// its fixed byte form, ending in a line break. Members: the lists "mac",
// "ip_address", "hd_sn", "cpu_sn" and "screen_resolution" (left out when
// empty); the texts "bios_sn", "os_name_version", "explore_name_version" (the
// user agent: the text of `useragentBuffer` up to its first zero byte),
// "gmt_time", "default_language", "time_zone", "RouterVender" ("unknown"
// when the lookup gives nothing) and "RouterMac", always present; "SSID"
// when not empty. Never empty.
std::string getdeviceinfo(std::string_view useragentBuffer);

}  // namespace deviceinfo
