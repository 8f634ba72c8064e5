// The gateway's vendor, looked up by its MAC address with a public MAC-vendor
// lookup web service.
#pragma once

#include <string>
#include <string_view>

namespace deviceinfo {

// The lookup service's host; requests go to http://<host>/api/v2/<MAC text>.
inline constexpr std::string_view kVendorLookupHost = "macvendors.co";

// vendorFromReply answers the vendor text of a lookup reply (UTF-8 text): the
// reply without its first character, or, when that rest starts with a JSON
// object whose member "company" is a string (whatever follows the object),
// that string. Empty for an empty reply. A rest the JSON reader cannot read
// (also one nested too deeply for it) is the answer as it stands.
std::string vendorFromReply(std::string_view reply);

// getcompany finds the gateway's MAC text (running "arp -a"), asks the
// lookup service with a GET of "/api/v2/" and the MAC text as it stands, and
// answers vendorFromReply of the reply; empty when the request fails or the
// reply is not UTF-8 text.
std::string getcompany();

}  // namespace deviceinfo
