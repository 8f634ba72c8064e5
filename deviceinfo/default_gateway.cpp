#include "deviceinfo/default_gateway.h"

#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bsd/interface_addresses.h"
#include "bsd/routing_table.h"

namespace deviceinfo {

namespace {

constexpr std::size_t kAddressSlots = 8;
constexpr std::string_view kInterface = "en0";

uint16_t u16At(std::span<const uint8_t> bytes, std::size_t offset) {
  uint16_t v;
  std::memcpy(&v, bytes.data() + offset, 2);
  return v;
}

uint32_t u32At(std::span<const uint8_t> bytes, std::size_t offset) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// The four address bytes of an IPv4 socket address; nullopt for another
// family or an address too short to hold them.
std::optional<std::span<const uint8_t, 4>> ipv4Bytes(std::span<const uint8_t> address) {
  if (address.size() < 8 || address[1] != AF_INET) return std::nullopt;
  return address.subspan<4, 4>();
}

// The socket addresses of one message by slot (empty: absent), each bounded
// by the message.
std::array<std::span<const uint8_t>, kAddressSlots> addressesOf(std::span<const uint8_t> message) {
  std::array<std::span<const uint8_t>, kAddressSlots> slots{};
  uint32_t mask = u32At(message, 12);
  std::size_t cursor = bsd_net::kRtMsgHeaderSize;
  for (std::size_t bit = 0; bit < kAddressSlots; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    if (cursor + 2 > message.size()) break;  // runs past the message: absent from here on
    std::size_t length = message[cursor];
    slots[bit] = message.subspan(cursor, std::min(length, message.size() - cursor));
    cursor += length == 0 ? 8 : (length + 7) / 8 * 8;
  }
  return slots;
}

bool isInterface(uint16_t index, std::string_view wanted) {
  char name[IF_NAMESIZE] = {};
  return bsd_net::if_indextoname(index, name) != nullptr && std::string_view(name) == wanted;
}

}  // namespace

int getdefaultgateway(uint32_t* gateway) {
  const int name[6] = {bsd_net::kCtlNet, bsd_net::kPfRoute, 0, AF_INET, bsd_net::kNetRtFlags, bsd_net::kRtfGateway};
  std::size_t size = 0;
  if (bsd_net::sysctl(name, 6, nullptr, &size, nullptr, 0) != 0 || size == 0) return -1;
  std::vector<uint8_t> buffer(size);
  if (bsd_net::sysctl(name, 6, buffer.data(), &size, nullptr, 0) != 0) return -1;
  std::span<const uint8_t> dump(buffer.data(), std::min(size, buffer.size()));

  int result = -1;
  std::size_t at = 0;
  while (at + bsd_net::kRtMsgHeaderSize <= dump.size()) {  // a header must fit whole
    std::span<const uint8_t> rest = dump.subspan(at);
    uint16_t length = u16At(rest, 0);
    if (length == 0) break;
    std::span<const uint8_t> message = rest.first(std::min<std::size_t>(length, rest.size()));
    if (message.size() >= bsd_net::kRtMsgHeaderSize) {
      auto addresses = addressesOf(message);
      auto destination = ipv4Bytes(addresses[0]);
      auto via = ipv4Bytes(addresses[1]);
      if (destination && via && u32At(*destination, 0) == 0 && isInterface(u16At(message, 4), kInterface)) {
        if (gateway != nullptr) std::memcpy(gateway, via->data(), 4);
        result = 0;  // the last default route of the interface wins
      }
    }
    at += length;
  }
  return result;
}

}  // namespace deviceinfo
