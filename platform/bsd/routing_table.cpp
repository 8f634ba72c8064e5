#include "bsd/routing_table.h"

#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bsd/bsd_net_state.h"
#include "bsd/interface_index.h"
#include "sysfiles/system_files.h"

namespace {

// A BSD sockaddr_in for the four address bytes in network order.
void appendIPv4Address(std::string& out, uint32_t networkOrder) {
  char a[16] = {};
  a[0] = 16;
  a[1] = AF_INET;
  std::memcpy(a + 4, &networkOrder, 4);
  out.append(a, sizeof a);
}

std::optional<uint32_t> hexField(const std::string& field) {
  if (field.empty() || field.size() > 8) return std::nullopt;
  char* end = nullptr;
  unsigned long value = std::strtoul(field.c_str(), &end, 16);
  if (*end != '\0') return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::optional<uint32_t> decimalField(const std::string& field) {
  if (field.empty() || field.size() > 10 || field.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  unsigned long long value = std::strtoull(field.c_str(), nullptr, 10);
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

struct RouteMessage {
  uint32_t metric;
  std::string bytes;
};

// The routing messages of /proc/net/route's lines whose flags include
// `wanted`. Each line: interface, destination, gateway, flags, reference
// count, use, metric, mask, ...; the addresses are the kernel's network-order
// values printed in host order.
//
// Of several routes to one destination the kernel uses the one of lowest
// metric, and among equal metrics the first listed; the file lists that one
// first. A walk of the dump keeps the last route that fits, so the dump runs
// the other way: highest metric first, equal metrics in reverse file order.
std::optional<std::string> dumpFromRouteFile(uint32_t wanted) {
  std::optional<std::string> text = system_files::readFile(system_files::pathOf("/proc/net/route"), 1 << 20);
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::string line;
  std::getline(lines, line);  // the column titles
  std::vector<RouteMessage> messages;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, destination, gateway, flags, references, use, metric, mask;
    if (!(fields >> name >> destination >> gateway >> flags >> references >> use >> metric >> mask)) continue;
    auto dst = hexField(destination), gw = hexField(gateway), fl = hexField(flags), nm = hexField(mask);
    auto priority = decimalField(metric);
    if (!dst || !gw || !fl || !nm || !priority || (*fl & wanted) != wanted) continue;
    std::string message(bsd_net::kRtMsgHeaderSize, '\0');
    uint16_t length = static_cast<uint16_t>(bsd_net::kRtMsgHeaderSize + 3 * 16);
    uint16_t index = static_cast<uint16_t>(interface_index::indexOf(name));
    int32_t routeFlags = static_cast<int32_t>(*fl);
    int32_t addresses = bsd_net::kRtaDst | bsd_net::kRtaGateway | bsd_net::kRtaNetmask;
    std::memcpy(&message[0], &length, 2);
    message[2] = 5;  // RTM_VERSION
    message[3] = 4;  // RTM_GET
    std::memcpy(&message[4], &index, 2);
    std::memcpy(&message[8], &routeFlags, 4);
    std::memcpy(&message[12], &addresses, 4);
    appendIPv4Address(message, *dst);
    appendIPv4Address(message, *gw);
    appendIPv4Address(message, *nm);
    messages.push_back({*priority, std::move(message)});
  }
  std::reverse(messages.begin(), messages.end());
  std::stable_sort(messages.begin(), messages.end(),
                   [](const RouteMessage& a, const RouteMessage& b) { return a.metric > b.metric; });
  std::string dump;
  for (const RouteMessage& m : messages) dump += m.bytes;
  return dump;
}

}  // namespace

namespace bsd_net {

int sysctl(const int* name, unsigned int namelen, void* oldp, std::size_t* oldlenp, const void* newp,
           std::size_t newlen) {
  if (name == nullptr || namelen != 6 || name[0] != kCtlNet || name[1] != kPfRoute || name[2] != 0 ||
      (name[3] != 0 && name[3] != AF_INET) || name[4] != kNetRtFlags || oldlenp == nullptr || newp != nullptr ||
      newlen != 0) {
    errno = EINVAL;
    return -1;
  }
  const BsdNetState& state = bsdNetState();
  std::optional<std::string> dump;
  if (!state.routingFailing)
    dump = state.routingDump ? state.routingDump : dumpFromRouteFile(static_cast<uint32_t>(name[5]));
  if (!dump) {
    errno = EIO;
    return -1;
  }
  if (oldp == nullptr) {
    *oldlenp = dump->size();
    return 0;
  }
  if (*oldlenp < dump->size()) {
    *oldlenp = dump->size();
    errno = ENOMEM;
    return -1;
  }
  std::memcpy(oldp, dump->data(), dump->size());
  *oldlenp = dump->size();
  return 0;
}

}  // namespace bsd_net
