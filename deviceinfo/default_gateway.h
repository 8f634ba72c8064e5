// The IPv4 default gateway of interface "en0", from the routing table.
#pragma once

#include <cstdint>

namespace deviceinfo {

// getdefaultgateway walks the dump of IPv4 routes that have a gateway and
// stores into *gateway (4 bytes, network order) the gateway of the last
// default route (destination 0.0.0.0) of "en0"; answers 0 when one was found,
// -1 otherwise (*gateway untouched). Messages or addresses that run past the
// dump end the walk; nothing beyond it is read.
int getdefaultgateway(uint32_t* gateway);

}  // namespace deviceinfo
