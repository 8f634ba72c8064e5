// The default gateway's MAC address, from the ARP table ("arp -a").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace deviceinfo {

// gatewayMacFromLines answers the MAC text of `gateway` (dotted decimal)
// found in ARP listing lines: in the first line that holds the gateway's
// address as a whole (not as the start of a longer one, so 10.0.0.1 does not
// match 10.0.0.12), the word after the next "at ", at most 17 characters,
// with every ":" replaced by "-". Empty when no line holds the address, or
// its line has no "at " after it.
std::string gatewayMacFromLines(const std::vector<std::string>& lines, std::string_view gateway);

// getmacfromip runs "arp -a", finds the default gateway of "en0" and answers
// its MAC text from the listing; empty when there is no gateway or no line
// for it.
std::string getmacfromip();

}  // namespace deviceinfo
