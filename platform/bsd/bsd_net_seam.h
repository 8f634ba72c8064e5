// Test control over the interface list and the routing table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bsd_net_seam {

// One entry of the system's interface-address list, as Linux gives it: an
// IPv4 or IPv6 address, or a packet (link-level) address with its hardware
// address, or none.
struct InterfaceEntry {
  enum class Kind { None, IPv4, IPv6, Link };
  std::string name;
  unsigned int flags = 0;      // IFF_UP 0x1, IFF_LOOPBACK 0x8, ...
  Kind kind = Kind::None;
  std::vector<uint8_t> bytes;  // 4 (IPv4), 16 (IPv6) or the hardware address
  uint16_t hardwareType = 1;   // ARPHRD_ETHER
};

// The interface list answers these entries, in this order, from now on.
void setInterfaces(std::vector<InterfaceEntry> entries);
// getifaddrs fails (true) or works again (false).
void setInterfacesFailing(bool failing);

// The routing dump answers these bytes as they stand (nullopt: built from
// the route file again).
void setRoutingDump(std::optional<std::string> bytes);
// The routing table cannot be read (true) or can again (false).
void setRoutingFailing(bool failing);

void reset();

}  // namespace bsd_net_seam
