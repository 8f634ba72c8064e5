// The platform's routing table through sysctl: the dump of IPv4 routes as a
// run of routing messages. Each message is a 92-byte header (length u16 at 0,
// version at 2, type at 3, interface index u16 at 4, flags at 8, address
// mask at 12, all in host byte order) followed by one socket address (BSD
// layout) for each set bit of the mask from bit 0 up (destination, gateway,
// netmask, ...), each taking its length rounded up to a multiple of 8 bytes
// (8 bytes for a length of 0).
//
// In this stand-in the routes are the system's own, read from /proc/net/route,
// and the dump lists them from the least preferred to the most: of several
// routes to one destination, the one the kernel uses (lowest metric) comes
// last.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bsd_net {

// The name parts of the routing dump (several of these names are macros of
// other values in the Linux headers, hence the spellings).
inline constexpr int kCtlNet = 4;       // CTL_NET
inline constexpr int kPfRoute = 17;     // PF_ROUTE
inline constexpr int kNetRtFlags = 2;   // NET_RT_FLAGS
inline constexpr int kRtfGateway = 0x2; // RTF_GATEWAY
inline constexpr int kRtaDst = 0x1;     // RTA_DST
inline constexpr int kRtaGateway = 0x2; // RTA_GATEWAY
inline constexpr int kRtaNetmask = 0x4; // RTA_NETMASK
inline constexpr std::size_t kRtMsgHeaderSize = 92;

// sysctl with the six-part name {kCtlNet, kPfRoute, 0, family (0 or AF_INET),
// kNetRtFlags, flags} dumps the IPv4 routes whose flags include `flags`.
// With a null `oldp` it answers the dump's size in *oldlenp; otherwise it
// copies the dump to `oldp` when *oldlenp is large enough (and sets *oldlenp
// to its size). Answers 0, or -1 with errno (EINVAL: another name or new
// values given; ENOMEM: the buffer is too small; EIO: the table cannot be read).
int sysctl(const int* name, unsigned int namelen, void* oldp, std::size_t* oldlenp, const void* newp,
           std::size_t newlen);

}  // namespace bsd_net
