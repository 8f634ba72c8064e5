/*
 * Finds the gateway's MAC address by matching its dotted address in lines of the ARP listing and
 * taking the word after the following "at ". gatewayMacFromLines does the text work on lines it is
 * given; getmacfromip runs the command, reads the gateway number and formats it as dotted text.
 */
#include "deviceinfo/gateway_mac.h"

#include <arpa/inet.h>

#include <cstdint>

#include "deviceinfo/default_gateway.h"
#include "deviceinfo/myexec.h"
#include "deviceinfo/text_pieces.h"

namespace deviceinfo {

namespace {

constexpr std::size_t kMacTextLength = 17;

bool partOfAddress(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Where `address` stands whole in `line`, or npos.
std::size_t wholeAddressAt(std::string_view line, std::string_view address) {
  for (std::size_t at = line.find(address); at != std::string_view::npos; at = line.find(address, at + 1)) {
    std::size_t end = at + address.size();
    bool startsClean = at == 0 || !partOfAddress(line[at - 1]);
    bool endsClean = end == line.size() || !partOfAddress(line[end]);
    if (startsClean && endsClean) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::string gatewayMacFromLines(const std::vector<std::string>& lines, std::string_view gateway) {
  if (gateway.empty()) return {};
  for (const std::string& line : lines) {
    std::size_t address = wholeAddressAt(line, gateway);
    if (address == std::string::npos) continue;
    std::size_t at = line.find("at ", address + gateway.size());
    // Only the first matching line is used; if it has no "at " after the address the search ends
    // there.
    if (at == std::string::npos) return {};
    std::string mac = line.substr(at + 3, kMacTextLength);
    mac = mac.substr(0, mac.find_first_of(" \t"));  // the word alone, not what follows it
    return replace_all(mac, ":", "-");
  }
  return {};
}

std::string getmacfromip() {
  std::vector<std::string> lines;
  // The listing is read before the gateway is known, so the command runs even when there turns out
  // to be no gateway.
  myexec("arp -a", lines);
  uint32_t gateway = 0;
  if (getdefaultgateway(&gateway) != 0) return {};
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &gateway, text, sizeof text) == nullptr) return {};
  return gatewayMacFromLines(lines, text);
}

}  // namespace deviceinfo
