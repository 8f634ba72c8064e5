/*
 * Reads the interface address list once per call and builds maps keyed by interface name, so each
 * answer comes out in name order with one entry per interface. InterfaceList owns the list and
 * filters it to entries that are up, not the loopback and have an address; ipv4Text and macText
 * read the raw socket-address bytes, each answering nullopt for an entry of another family or one
 * too short. GetNicInfo makes two passes over the same list: first the IPv4 addresses, then MACs
 * appended to names that already have one.
 */
#include "deviceinfo/nic_info.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cstdio>
#include <map>
#include <optional>
#include <span>

#include "bsd/interface_addresses.h"

namespace deviceinfo {

namespace {

// The bytes of a socket address, as long as its own length says (at least
// the two bytes of length and family).
std::span<const uint8_t> addressBytes(const bsd_net::sockaddr* address) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(address);
  // The first byte of a BSD socket address is its length; the floor of 2 keeps the family byte at
  // index 1 readable even when the length byte is 0 or 1.
  return {bytes, std::max<std::size_t>(bytes[0], 2)};
}

bool qualifies(const bsd_net::ifaddrs& entry) {
  return (entry.ifa_flags & IFF_UP) != 0 && (entry.ifa_flags & IFF_LOOPBACK) == 0 && entry.ifa_addr != nullptr;
}

std::optional<std::string> ipv4Text(std::span<const uint8_t> address) {
  // An IPv4 socket address keeps its four address bytes at offsets 4 to 7, after length, family
  // and port.
  if (address[1] != AF_INET || address.size() < 8) return std::nullopt;
  char text[64];
  if (inet_ntop(AF_INET, address.data() + 4, text, sizeof text) == nullptr) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> macText(std::span<const uint8_t> address) {
  if (address[1] != bsd_net::AF_LINK || address.size() < 8 || address[6] != 6) return std::nullopt;
  // In a link-level address byte 5 is the name length and byte 6 the address length; the address
  // follows the 8-byte header and the name, so the name "en0" puts it at offset 11.
  std::size_t start = 8 + std::size_t{address[5]};
  if (start + 6 > address.size()) return std::nullopt;  // the name and address overrun the entry
  const uint8_t* m = address.data() + start;
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return std::string(text);
}

// The interface list, freed when done.
class InterfaceList {
 public:
  InterfaceList() {
    // On failure the list stays null, and every pass then finds no entries.
    if (bsd_net::getifaddrs(&list_) != 0) list_ = nullptr;
  }
  ~InterfaceList() { bsd_net::freeifaddrs(list_); }
  InterfaceList(const InterfaceList&) = delete;
  InterfaceList& operator=(const InterfaceList&) = delete;

  // Calls f(name, address bytes) for every qualifying entry, in order.
  template <class F>
  void forEachQualifying(F f) const {
    for (const bsd_net::ifaddrs* e = list_; e != nullptr; e = e->ifa_next)
      if (qualifies(*e)) f(std::string(e->ifa_name ? e->ifa_name : ""), addressBytes(e->ifa_addr));
  }

 private:
  bsd_net::ifaddrs* list_ = nullptr;
};

using InterfaceTable = std::map<std::string, std::string>;  // byte-wise name order

InterfaceTable ipv4Table(const InterfaceList& list) {
  InterfaceTable table;
  list.forEachQualifying([&table](const std::string& name, std::span<const uint8_t> address) {
    // Assignment by name keeps the last IPv4 address of an interface with several.
    if (std::optional<std::string> ip = ipv4Text(address)) table[name] = *ip;
  });
  return table;
}

std::string joined(const InterfaceTable& table, const char* separator) {
  std::string out;
  for (const auto& [name, text] : table) {
    if (!out.empty()) out += separator;
    out += text;
  }
  return out;
}

}  // namespace

icu::UnicodeString GetNicInfo() {
  InterfaceList list;
  InterfaceTable table = ipv4Table(list);
  list.forEachQualifying([&table](const std::string& name, std::span<const uint8_t> address) {
    auto entry = table.find(name);
    if (entry == table.end()) return;
    // Names without an IPv4 address are skipped, so a MAC alone never adds an entry; a second link
    // entry under one name would append a second MAC.
    if (std::optional<std::string> mac = macText(address)) entry->second += ":" + *mac;
  });
  return icu::UnicodeString::fromUTF8(joined(table, ";"));
}

std::string GetOnlyIPList() {
  InterfaceList list;
  return joined(ipv4Table(list), ",");
}

std::string GetMacList() {
  InterfaceList list;
  InterfaceTable table;
  list.forEachQualifying([&table](const std::string& name, std::span<const uint8_t> address) {
    if (std::optional<std::string> mac = macText(address)) table[name] = *mac;
  });
  return joined(table, ",");
}

}  // namespace deviceinfo
