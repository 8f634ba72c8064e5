// The platform's BSD interface-address list, with its socket addresses in the
// BSD layout: byte 0 the address's length, byte 1 its family. IPv4 entries
// carry a sockaddr_in (family AF_INET, 2), link-level entries a sockaddr_dl
// (family AF_LINK, 18: the interface name and then the hardware address in
// sdl_data). Interface flags are those of <net/if.h> (IFF_UP, IFF_LOOPBACK).
//
// In this stand-in the list is the system's own (getifaddrs), its packet
// entries turned into link-level ones and its labelled addresses ("en0:1")
// listed under their interface ("en0").
#pragma once

#include <cstdint>

namespace bsd_net {

inline constexpr uint8_t AF_LINK = 18;
inline constexpr uint8_t kAfInet6 = 30;  // the BSD number of IPv6
inline constexpr uint8_t kIftEther = 6;  // sdl_type of an Ethernet-like interface

struct sockaddr {
  uint8_t sa_len;
  uint8_t sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  uint8_t sin_len;
  uint8_t sin_family;
  uint16_t sin_port;
  uint8_t sin_addr[4];
  char sin_zero[8];
};

// sdl_data holds sdl_nlen bytes of name, then sdl_alen bytes of address; the
// whole address is sdl_len bytes, which may be more than this struct.
struct sockaddr_dl {
  uint8_t sdl_len;
  uint8_t sdl_family;
  uint16_t sdl_index;
  uint8_t sdl_type;
  uint8_t sdl_nlen;
  uint8_t sdl_alen;
  uint8_t sdl_slen;
  char sdl_data[12];
};

struct ifaddrs {
  ifaddrs* ifa_next;
  char* ifa_name;
  unsigned int ifa_flags;
  sockaddr* ifa_addr;  // may be null
  sockaddr* ifa_netmask;  // always null here
  // (The destination address is left out: <ifaddrs.h> takes its name as a macro.)
  void* ifa_data;         // always null here
};

// getifaddrs sets *list to the interface entries in the system's order (null
// when there are none) and answers 0; -1 when the list cannot be had. The
// caller frees the list with freeifaddrs.
int getifaddrs(ifaddrs** list);
void freeifaddrs(ifaddrs* list);

// if_indextoname writes the name of interface `index` to `name` (at least
// IF_NAMESIZE bytes) and answers `name`; null when there is no such interface.
char* if_indextoname(unsigned int index, char* name);

}  // namespace bsd_net
