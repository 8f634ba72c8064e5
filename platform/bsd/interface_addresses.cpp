/*
 * Builds the BSD-shaped interface list from Linux's getifaddrs or from entries a test set. Each
 * entry first becomes a neutral InterfaceEntry, loses any label suffix, and has its address
 * rewritten in the BSD socket-address layout, with a length byte first. getifaddrs puts all nodes,
 * names and address bytes into one heap ListStorage and links the nodes in order. freeifaddrs
 * finds that storage again from the head node and deletes it in one step, so only a list's head
 * may be passed to it.
 */
#include "bsd/interface_addresses.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bsd/bsd_net_state.h"
#include "bsd/interface_index.h"

namespace {

using bsd_net_seam::InterfaceEntry;

// The system's list in the neutral form the seam also uses.
std::optional<std::vector<InterfaceEntry>> systemInterfaces() {
  ::ifaddrs* list = nullptr;
  // A failing system call makes the whole list unavailable, not just one entry.
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::vector<InterfaceEntry> entries;
  for (const ::ifaddrs* e = list; e != nullptr; e = e->ifa_next) {
    InterfaceEntry entry;
    entry.name = e->ifa_name ? e->ifa_name : "";
    entry.flags = e->ifa_flags;
    // An entry without an address keeps Kind None and no bytes but still names its interface.
    if (e->ifa_addr != nullptr) {
      switch (e->ifa_addr->sa_family) {
        case AF_INET: {
          const auto* in = reinterpret_cast<const ::sockaddr_in*>(e->ifa_addr);
          const auto* b = reinterpret_cast<const uint8_t*>(&in->sin_addr);
          entry.kind = InterfaceEntry::Kind::IPv4;
          entry.bytes.assign(b, b + 4);
          break;
        }
        case AF_INET6: {
          const auto* in6 = reinterpret_cast<const ::sockaddr_in6*>(e->ifa_addr);
          const auto* b = reinterpret_cast<const uint8_t*>(&in6->sin6_addr);
          entry.kind = InterfaceEntry::Kind::IPv6;
          entry.bytes.assign(b, b + 16);
          break;
        }
        case AF_PACKET: {
          const auto* ll = reinterpret_cast<const ::sockaddr_ll*>(e->ifa_addr);
          // The hardware length is clamped to the size of the sll_addr array, so a larger
          // sll_halen cannot read past it.
          std::size_t length = std::min<std::size_t>(ll->sll_halen, sizeof ll->sll_addr);
          entry.kind = InterfaceEntry::Kind::Link;
          entry.bytes.assign(ll->sll_addr, ll->sll_addr + length);
          entry.hardwareType = ll->sll_hatype;
          break;
        }
        default:
          // Other families keep Kind None with no bytes, and the entry still lists its interface.
          break;
      }
    }
    entries.push_back(std::move(entry));
  }
  ::freeifaddrs(list);
  return entries;
}

// The interface an entry belongs to. Linux lists an address that was given
// a label ("ip addr add ... dev en0 label en0:1") under that label, which is
// the interface's name, a colon and a suffix; interface names never hold a
// colon. The platform lists every address under its interface.
std::string interfaceNameOf(const std::string& listed) { return listed.substr(0, listed.find(':')); }

// The socket address of an entry in the BSD layout; empty for none.
std::vector<uint8_t> bsdAddress(const InterfaceEntry& entry) {
  std::vector<uint8_t> a;
  switch (entry.kind) {
    case InterfaceEntry::Kind::None:
      break;
    case InterfaceEntry::Kind::IPv4:
      // 16 bytes: length, family and a zero port, then the four address bytes at offset 4.
      a.assign(16, 0);
      a[0] = 16;
      a[1] = AF_INET;
      // Short bytes leave the rest zero; any bytes beyond four are ignored.
      std::copy_n(entry.bytes.begin(), std::min<std::size_t>(entry.bytes.size(), 4), a.begin() + 4);
      break;
    case InterfaceEntry::Kind::IPv6:
      // 28 bytes with the address at offset 8, after length, family, port and flow info left zero.
      a.assign(28, 0);
      a[0] = 28;
      a[1] = bsd_net::kAfInet6;
      std::copy_n(entry.bytes.begin(), std::min<std::size_t>(entry.bytes.size(), 16), a.begin() + 8);
      break;
    case InterfaceEntry::Kind::Link: {
      std::size_t nameLength = std::min<std::size_t>(entry.name.size(), 64);
      std::size_t addressLength = std::min<std::size_t>(entry.bytes.size(), 64);
      // An 8-byte header, then the name, then the address, never shorter than sockaddr_dl. For
      // example, eth0 with a 6-byte address needs 8 + 4 + 6 = 18 bytes. Both parts are capped at
      // 64, so the length still fits the one length byte.
      std::size_t length = std::max<std::size_t>(sizeof(bsd_net::sockaddr_dl), 8 + nameLength + addressLength);
      a.assign(length, 0);
      a[0] = static_cast<uint8_t>(length);
      a[1] = bsd_net::AF_LINK;
      unsigned int index = interface_index::indexOf(entry.name);
      // The first two bytes of the index, as stored in memory, fill the index field.
      std::memcpy(&a[2], &index, 2);
      // Only hardware type 1 maps to the Ethernet interface type; any other type gets 0.
      a[4] = entry.hardwareType == 1 ? bsd_net::kIftEther : 0;
      a[5] = static_cast<uint8_t>(nameLength);
      a[6] = static_cast<uint8_t>(addressLength);
      std::copy_n(entry.name.begin(), nameLength, a.begin() + 8);
      std::copy_n(entry.bytes.begin(), addressLength, a.begin() + 8 + static_cast<std::ptrdiff_t>(nameLength));
      break;
    }
  }
  return a;
}

struct ListStorage;

// One list entry; `entry` comes first so that a list's head leads back to
// its storage.
struct Node {
  bsd_net::ifaddrs entry;
  // Set in every node, though freeifaddrs only reads it through the head.
  ListStorage* owner;
};

struct ListStorage {
  // Sized once before any node is linked, so the pointers between nodes stay valid.
  std::vector<Node> nodes;
  // Filled completely before any pointer into a name or an address is taken.
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> addresses;
};

}  // namespace

namespace bsd_net {

int getifaddrs(ifaddrs** list) {
  if (list == nullptr) return -1;
  *list = nullptr;
  const BsdNetState& state = bsdNetState();
  if (state.interfacesFailing) return -1;
  // Seeded entries replace the system list entirely, and an empty seeded list is still a success.
  std::optional<std::vector<InterfaceEntry>> entries = state.interfaces ? state.interfaces : systemInterfaces();
  if (!entries) return -1;
  // No entries answer 0 with a null list, which freeifaddrs accepts.
  if (entries->empty()) return 0;
  // An entry listed as en0:1 becomes en0, so all of an interface's addresses share one name.
  for (InterfaceEntry& e : *entries) e.name = interfaceNameOf(e.name);
  auto* storage = new (std::nothrow) ListStorage;
  if (storage == nullptr) return -1;
  storage->nodes.resize(entries->size());
  for (const InterfaceEntry& e : *entries) {
    storage->names.push_back(e.name);
    storage->addresses.push_back(bsdAddress(e));
  }
  for (std::size_t i = 0; i < entries->size(); ++i) {
    Node& node = storage->nodes[i];
    node.owner = storage;
    // Node i links to node i + 1, and the last node ends the list with null.
    node.entry.ifa_next = i + 1 < entries->size() ? &storage->nodes[i + 1].entry : nullptr;
    node.entry.ifa_name = storage->names[i].data();
    node.entry.ifa_flags = (*entries)[i].flags;
    std::vector<uint8_t>& address = storage->addresses[i];
    // An entry of Kind None gets a null ifa_addr.
    node.entry.ifa_addr = address.empty() ? nullptr : reinterpret_cast<sockaddr*>(address.data());
  }
  *list = &storage->nodes.front().entry;
  return 0;
}

void freeifaddrs(ifaddrs* list) {
  if (list == nullptr) return;
  // Only the head of a list from getifaddrs is valid here: entry is the first member of Node, so
  // the cast reaches the owner.
  delete reinterpret_cast<Node*>(list)->owner;
}

char* if_indextoname(unsigned int index, char* name) {
  if (name == nullptr) return nullptr;
  std::optional<std::string> found = interface_index::nameOf(index);
  // A name of 16 bytes or more leaves no room for its terminator in a 16-byte buffer, so it
  // answers null.
  if (!found || found->size() >= 16) return nullptr;
  std::memcpy(name, found->c_str(), found->size() + 1);
  return name;
}

}  // namespace bsd_net
