// Interface addresses, the default gateway from the routing table, the
// gateway's MAC address from the ARP listing, and the command runner behind it.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "bsd/bsd_net_seam.h"
#include "bsd/command_seam.h"
#include "bsd/routing_table.h"
#include "deviceinfo/default_gateway.h"
#include "deviceinfo/device_tree.h"
#include "deviceinfo/gateway_mac.h"
#include "deviceinfo/myexec.h"
#include "deviceinfo/nic_info.h"
#include "deviceinfo/text_pieces.h"
#include "support/isolated_child.h"

namespace {

using testing_support::DeviceTree;
using testing_support::ipv4Entry;
using testing_support::linkEntry;

// Flag sets for the fake entries; an interface counts only when IFF_UP is set and IFF_LOOPBACK is
// not.
constexpr unsigned kUp = IFF_UP;
constexpr unsigned kLoopback = IFF_UP | IFF_LOOPBACK;

// GetNicInfo returns ICU text; this converts it to UTF-8 so it can be compared with plain
// literals.
std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

class NetworkFacts : public ::testing::Test {
 protected:
  DeviceTree device;
};

// Each case replaces the whole interface list and reads all three texts. Nic info joins
// address:MAC items with ';' and the other two join with ','. Loopback and down interfaces drop
// out, and names sort byte-wise. A labelled name such as en0:1 counts under its base name, and a
// later IPv4 address replaces an earlier one for the same interface.
TEST_F(NetworkFacts, InterfaceAddressesOfActiveInterfacesInNameOrder) {
  struct Case {
    const char* what;
    std::vector<bsd_net_seam::InterfaceEntry> entries;
    const char* nicInfo;
    const char* ipList;
    const char* macList;
  } cases[] = {
      {"en0 with both, en1 with a MAC only, the loopback left out",
       {ipv4Entry("lo0", kLoopback, {127, 0, 0, 1}), linkEntry("lo0", kLoopback, {0, 0, 0, 0, 0, 0}),
        linkEntry("en0", kUp, {0xa4, 0x5e, 0x60, 0x0b, 0x1c, 0x2d}), ipv4Entry("en0", kUp, {192, 168, 1, 10}),
        linkEntry("en1", kUp, {0x00, 0x1b, 0x63, 0x84, 0x45, 0xe6})},
       "192.168.1.10:a4-5e-60-0b-1c-2d", "192.168.1.10", "a4-5e-60-0b-1c-2d,00-1b-63-84-45-e6"},
      {"a tunnel without a link-level address gives its IPv4 address alone",
       {ipv4Entry("en0", kUp, {192, 168, 1, 10}), linkEntry("en0", kUp, {0xa4, 0x5e, 0x60, 0x0b, 0x1c, 0x2d}),
        ipv4Entry("utun0", kUp, {10, 8, 0, 2})},
       "192.168.1.10:a4-5e-60-0b-1c-2d;10.8.0.2", "192.168.1.10,10.8.0.2", "a4-5e-60-0b-1c-2d"},
      {"an interface that is down counts for nothing",
       {ipv4Entry("en0", 0, {192, 168, 1, 10}), linkEntry("en0", 0, {1, 2, 3, 4, 5, 6})}, "", "", ""},
      {"two IPv4 addresses: the later one",
       {ipv4Entry("en0", kUp, {10, 0, 0, 1}), ipv4Entry("en0", kUp, {10, 0, 0, 2})}, "10.0.0.2", "10.0.0.2", ""},
      {"an address label is an address of its interface: the later one, with the interface's MAC",
       {linkEntry("en0", kUp, {0xa4, 0x5e, 0x60, 0x0b, 0x1c, 0x2d}), ipv4Entry("en0", kUp, {192, 168, 1, 10}),
        ipv4Entry("en0:1", kUp, {192, 168, 1, 11})},
       "192.168.1.11:a4-5e-60-0b-1c-2d", "192.168.1.11", "a4-5e-60-0b-1c-2d"},
      {"a labelled address alone still belongs to its interface",
       {linkEntry("en0", kUp, {0xa4, 0x5e, 0x60, 0x0b, 0x1c, 0x2d}), ipv4Entry("en0:backup", kUp, {10, 9, 8, 7})},
       "10.9.8.7:a4-5e-60-0b-1c-2d", "10.9.8.7", "a4-5e-60-0b-1c-2d"},
      {"names sort byte-wise: en10 before en2, upper case before lower case",
       {ipv4Entry("en2", kUp, {2, 2, 2, 2}), ipv4Entry("en10", kUp, {10, 10, 10, 10}),
        ipv4Entry("Wi", kUp, {3, 3, 3, 3})},
       "3.3.3.3;10.10.10.10;2.2.2.2", "3.3.3.3,10.10.10.10,2.2.2.2", ""},
      {"a hardware address of another length is no MAC address",
       {ipv4Entry("ib0", kUp, {10, 1, 1, 1}), linkEntry("ib0", kUp, {1, 2, 3, 4, 5, 6, 7, 8})},
       "10.1.1.1", "10.1.1.1", ""},
      {"an entry without an address is left out", {{"en0", kUp, bsd_net_seam::InterfaceEntry::Kind::None, {}, 1}}, "",
       "", ""},
  };
  // Each case sets the whole list, so no entries carry over from the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bsd_net_seam::setInterfaces(c.entries);
    EXPECT_EQ(utf8(deviceinfo::GetNicInfo()), c.nicInfo);
    EXPECT_EQ(deviceinfo::GetOnlyIPList(), c.ipList);
    EXPECT_EQ(deviceinfo::GetMacList(), c.macList);
  }
}

// Decimal bytes 0, 27, 99, 132, 69, 230 are 00, 1b, 63, 84, 45, e6 in hex: each prints as two
// lower-case digits, with a leading zero where needed.
TEST_F(NetworkFacts, MacBytesPrintAsLowerCasePairs) {
  bsd_net_seam::setInterfaces({linkEntry("en0", kUp, {0, 27, 99, 132, 69, 230})});
  EXPECT_EQ(deviceinfo::GetMacList(), "00-1b-63-84-45-e6");
}

// An entry is set but the listing call fails, so all three texts come back empty instead of from
// that entry.
TEST_F(NetworkFacts, NoInterfaceListGivesEmptyTexts) {
  bsd_net_seam::setInterfaces({ipv4Entry("en0", kUp, {10, 0, 0, 1})});
  bsd_net_seam::setInterfacesFailing(true);
  EXPECT_EQ(utf8(deviceinfo::GetNicInfo()), "");
  EXPECT_EQ(deviceinfo::GetOnlyIPList(), "");
  EXPECT_EQ(deviceinfo::GetMacList(), "");
}

// Reads the four bytes in memory order, so a network-order value prints as dotted text; e.g.
// 0x0101A8C0 on a little-endian host is stored C0 A8 01 01 and prints 192.168.1.1.
std::string dotted(uint32_t networkOrder) {
  const auto* b = reinterpret_cast<const uint8_t*>(&networkOrder);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

TEST_F(NetworkFacts, DefaultGatewayOfEn0FromTheRoutingTable) {
  struct Case {
    const char* what;
    std::vector<DeviceTree::Route> routes;
    const char* gateway;  // null: none
  } cases[] = {
      {"the default route of en0", {{"en0", "0.0.0.0", "192.168.1.1"}}, "192.168.1.1"},
      {"two default routes of en0, listed as Linux lists them: the one of lowest metric",
       {{"en0", "0.0.0.0", "192.168.1.254", 0x3, 50}, {"en0", "0.0.0.0", "192.168.1.1", 0x3, 100}}, "192.168.1.254"},
      {"the lowest metric wherever it is listed",
       {{"en0", "0.0.0.0", "192.168.1.1", 0x3, 100}, {"en0", "0.0.0.0", "192.168.1.254", 0x3, 50}}, "192.168.1.254"},
      {"equal metrics: the first listed, as the kernel takes it",
       {{"en0", "0.0.0.0", "192.168.1.1"}, {"en0", "0.0.0.0", "192.168.1.254"}}, "192.168.1.1"},
      {"a lower metric on another interface does not count",
       {{"en0", "0.0.0.0", "192.168.1.1", 0x3, 100}, {"eth0", "0.0.0.0", "10.0.0.1", 0x3, 10}}, "192.168.1.1"},
      {"default routes of other interfaces are ignored",
       {{"eth0", "0.0.0.0", "10.0.0.1"}, {"en0", "0.0.0.0", "192.168.1.1"}, {"en1", "0.0.0.0", "172.16.0.1"}},
       "192.168.1.1"},
      {"a route of en0 to a network is no default route", {{"en0", "10.0.0.0", "192.168.1.1"}}, nullptr},
      {"a default route without the gateway flag is not in the dump", {{"en0", "0.0.0.0", "0.0.0.0", 0x1}}, nullptr},
      {"no routes", {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.setRoutes(c.routes);
    // Preset to all ones so the failing cases can show the output is not written.
    uint32_t gateway = 0xFFFFFFFF;
    int rc = deviceinfo::getdefaultgateway(&gateway);
    if (c.gateway) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(dotted(gateway), c.gateway);
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(gateway, 0xFFFFFFFF) << "left untouched";
    }
  }
}

// One routing message as the routing table writes it: header, then IPv4
// destination, gateway and netmask, for the interface `name`.
std::string routeMessage(const DeviceTree& tree, const std::string& name, uint32_t gatewayNetworkOrder) {
  // Replaces the routes with a single default route, then reads the dump twice: first with a null
  // buffer to learn the size, then into a buffer of exactly that size.
  tree.setRoutes({{name, "0.0.0.0", dotted(gatewayNetworkOrder)}});
  const int mib[6] = {bsd_net::kCtlNet, bsd_net::kPfRoute, 0, 2, bsd_net::kNetRtFlags, bsd_net::kRtfGateway};
  std::size_t size = 0;
  EXPECT_EQ(bsd_net::sysctl(mib, 6, nullptr, &size, nullptr, 0), 0);
  std::string dump(size, '\0');
  EXPECT_EQ(bsd_net::sysctl(mib, 6, dump.data(), &size, nullptr, 0), 0);
  return dump;
}

// When the dump is set directly, two en0 default messages give the gateway of the later one.
TEST_F(NetworkFacts, OfTwoDefaultRoutesOfEn0InTheDumpTheLaterWins) {
  const uint32_t first = 0x0101A8C0, second = 0xFE01A8C0;  // 192.168.1.1, 192.168.1.254
  // Each routeMessage call replaces the routes and returns a one-message dump; joining two gives a
  // dump with both messages.
  const std::string dump = routeMessage(device, "en0", first) + routeMessage(device, "en0", second);
  bsd_net_seam::setRoutingDump(dump);
  uint32_t found = 0;
  EXPECT_EQ(deviceinfo::getdefaultgateway(&found), 0);
  EXPECT_EQ(found, second);
}

TEST_F(NetworkFacts, BrokenRoutingDumpsAreReadOnlyWithinTheirBytes) {
  const uint32_t gateway = 0x0101A8C0;  // 192.168.1.1
  const std::string good = routeMessage(device, "en0", gateway);
  // A message is the header plus three 16-byte IPv4 socket addresses: destination, gateway and
  // netmask.
  ASSERT_EQ(good.size(), bsd_net::kRtMsgHeaderSize + 48);
  // Overwrites the first two bytes, the message's length field, in host byte order.
  auto withLength = [](std::string message, uint16_t length) {
    std::memcpy(message.data(), &length, 2);
    return message;
  };
  std::string gatewayTooLong = good;
  // The gateway's socket address begins 16 bytes after the header, and its first byte is its
  // length.
  gatewayTooLong[bsd_net::kRtMsgHeaderSize + 16] = static_cast<char>(200);  // the gateway claims 200 bytes
  struct Case {
    const char* what;
    std::string dump;
    int rc;
  } cases[] = {
      {"the message as written", good, 0},
      {"a message longer than the dump", withLength(good, 4000), 0},
      {"a dump cut inside the header", good.substr(0, 50), -1},
      {"a dump cut inside the gateway's address", good.substr(0, bsd_net::kRtMsgHeaderSize + 18), -1},
      {"a length of zero ends the walk", withLength(good, 0) + good, -1},
      {"a gateway address running past the message: its bytes are still inside", gatewayTooLong, 0},
      {"a short message is stepped over", withLength(std::string(10, '\0'), 10) + good, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bsd_net_seam::setRoutingDump(c.dump);
    uint32_t found = 0;
    EXPECT_EQ(deviceinfo::getdefaultgateway(&found), c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(found, gateway);
    }
  }
  // When the dump cannot be read at all, the result is -1.
  bsd_net_seam::setRoutingFailing(true);
  uint32_t found = 0;
  EXPECT_EQ(deviceinfo::getdefaultgateway(&found), -1);
}

// A machine set up as Linux machines commonly are, read through the system
// itself in a network of the test's own: en0 with an address and a second,
// labelled one, two default routes of different metrics, and both gateways in
// the ARP table.
TEST(NetworkFactsOnLinux, AddressLabelsAndTheDefaultRouteAsTheKernelHasThem) {
  // Builds en0 as one end of a veth pair inside the new namespace. The && chain makes any failing
  // ip command fail the whole setup, which then reports false.
  auto setUp = [] {
    return std::system(
               "exec >/dev/null 2>&1; PATH=/usr/sbin:/sbin:$PATH; "
               "ip link add en0 address 02:00:00:00:00:01 type veth peer name en1 && ip link set en0 up && "
               "ip addr add 192.168.1.10/24 dev en0 && ip addr add 192.168.1.11/24 dev en0 label en0:1 && "
               "ip route add default via 192.168.1.254 dev en0 metric 50 && "
               "ip route add default via 192.168.1.1 dev en0 metric 100 && "
               "ip neigh add 192.168.1.1 lladdr 00:1b:63:84:45:01 dev en0 nud permanent && "
               "ip neigh add 192.168.1.254 lladdr 00:1b:63:84:45:e6 dev en0 nud permanent") == 0;
  };
  auto facts = [] {
    return utf8(deviceinfo::GetNicInfo()) + " | " + deviceinfo::GetOnlyIPList() + " | " + deviceinfo::GetMacList() +
           " | " + deviceinfo::getmacfromip();
  };
  // Runs setUp and then facts in a child with its own network namespace, so the host's interfaces
  // and routes are not touched, with a 60-second limit.
  testing_support::IsolatedRun run = testing_support::runIsolated(CLONE_NEWNET, setUp, facts, std::chrono::seconds(60));
  // isolated is false when no namespace or setup could be had; the test is skipped instead of
  // failed.
  if (!run.isolated) GTEST_SKIP() << "no network namespace with veth interfaces to be had here (needs root and ip)";
  ASSERT_TRUE(run.finished);
  // en0 once, with its later address and its MAC; the gateway of metric 50.
  EXPECT_EQ(run.report, "192.168.1.11:02-00-00-00-00-01 | 192.168.1.11 | 02-00-00-00-00-01 | 00-1b-63-84-45-e6");
}

// The line whose parenthesised address equals the gateway exactly is chosen, and the word after
// its " at " is taken up to the next blank, with ':' turned into '-'. No matching line, or one
// without " at ", gives empty.
TEST_F(NetworkFacts, GatewayMacFromTheArpListing) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* gateway;
    const char* mac;
  } cases[] = {
      {"two-digit pairs", {"? (192.168.1.1) at 00:1b:63:84:45:e6 on en0 ifscope [ethernet]"}, "192.168.1.1",
       "00-1b-63-84-45-e6"},
      {"pairs written without leading zeros: the word alone, no blank after it",
       {"? (192.168.1.1) at 0:1b:63:84:45:e6 on en0 ifscope [ethernet]"}, "192.168.1.1", "0-1b-63-84-45-e6"},
      {"a short MAC word does not take in the interface name",
       {"? (192.168.1.1) at 0:1:2:3:4:5 on en0 ifscope [ethernet]"}, "192.168.1.1", "0-1-2-3-4-5"},
      {"another host whose address starts with the gateway's is not the gateway",
       {"? (10.0.0.12) at 11:11:11:11:11:11 on en0 [ethernet]", "? (10.0.0.1) at 22:22:22:22:22:22 on en0 [ethernet]"},
       "10.0.0.1", "22-22-22-22-22-22"},
      {"a host name holding \"at \" before the address does not mislead",
       {"cat (192.168.1.1) at aa:bb:cc:dd:ee:ff on en0"}, "192.168.1.1", "aa-bb-cc-dd-ee-ff"},
      {"the line of the gateway without \"at \"", {"? (192.168.1.1) incomplete on en0"}, "192.168.1.1", ""},
      {"the line ends soon after \"at \"", {"? (192.168.1.1) at 0:1"}, "192.168.1.1", "0-1"},
      {"no line for the gateway", {"? (192.168.1.2) at 00:1b:63:84:45:e6 on en0"}, "192.168.1.1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deviceinfo::gatewayMacFromLines(c.lines, c.gateway), c.mac);
  }
}

// getmacfromip takes en0's default gateway from the routes and looks it up in the "arp -a" output;
// a missing en0 route or a command that cannot start both give empty.
TEST_F(NetworkFacts, GetmacfromipJoinsTheRouteAndTheListing) {
  command_seam::setOutput("arp -a",
                          "? (192.168.1.7) at 11:22:33:44:55:66 on en0 [ethernet]\n"
                          "? (192.168.1.1) at 0:1b:63:84:45:e6 on en0 ifscope [ethernet]\n");
  device.setRoutes({{"en0", "0.0.0.0", "192.168.1.1"}});
  EXPECT_EQ(deviceinfo::getmacfromip(), "0-1b-63-84-45-e6");
  device.setRoutes({{"en5", "0.0.0.0", "192.168.1.1"}});
  EXPECT_EQ(deviceinfo::getmacfromip(), "") << "no default route of en0";
  device.setRoutes({{"en0", "0.0.0.0", "192.168.1.1"}});
  command_seam::setOutput("arp -a", std::nullopt);
  EXPECT_EQ(deviceinfo::getmacfromip(), "") << "arp cannot be started";
}

// With the arp program missing, myexec builds arp-style lines from /proc/net/arp, skipping the
// header row. Flags 0x2 print the MAC with [ether], 0x0 prints <incomplete>, and 0x6 adds PERM.
TEST_F(NetworkFacts, ArpListingFromTheTableFileWhenArpIsMissing) {
  command_seam::reset();
  command_seam::setArpProgramMissing(true);
  device.writeFile("/proc/net/arp",
                   "IP address       HW type     Flags       HW address            Mask     Device\n"
                   "192.168.1.1      0x1         0x2         00:1b:63:84:45:e6     *        en0\n"
                   "192.168.1.9      0x1         0x0         00:00:00:00:00:00     *        en0\n"
                   "10.0.0.5         0x1         0x6         02:00:00:00:00:01     *        eth1\n");
  std::vector<std::string> lines;
  EXPECT_EQ(deviceinfo::myexec("arp -a", lines), 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"? (192.168.1.1) at 00:1b:63:84:45:e6 [ether] on en0",
                                             "? (192.168.1.9) at <incomplete> on en0",
                                             "? (10.0.0.5) at 02:00:00:00:00:01 [ether] PERM on eth1"}));
  device.setRoutes({{"en0", "0.0.0.0", "192.168.1.1"}});
  EXPECT_EQ(deviceinfo::getmacfromip(), "00-1b-63-84-45-e6");
}

// Output is cut into pieces of at most 1023 characters, so 2000 x's become 1023 and 977. The line
// count is capped at kMaxCommandLines, and a zero byte ends a piece. A command that cannot start
// gives -1 and an empty list.
TEST_F(NetworkFacts, MyexecCollectsBoundedLines) {
  // Starts with a stale entry to show myexec empties the list before filling it.
  std::vector<std::string> lines{"stale"};
  command_seam::setOutput("long", std::string(2000, 'x') + "\nend");
  EXPECT_EQ(deviceinfo::myexec("long", lines), 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(1023, 'x'));
  EXPECT_EQ(lines[1], std::string(977, 'x'));
  EXPECT_EQ(lines[2], "end");

  std::string many;
  // 500 lines more than the cap; only the first kMaxCommandLines are kept, so the last one kept is
  // numbered kMaxCommandLines - 1.
  for (std::size_t i = 0; i < deviceinfo::kMaxCommandLines + 500; ++i) many += "line " + std::to_string(i) + "\n";
  command_seam::setOutput("many", many);
  EXPECT_EQ(deviceinfo::myexec("many", lines), static_cast<int>(deviceinfo::kMaxCommandLines));
  EXPECT_EQ(lines.back(), "line " + std::to_string(deviceinfo::kMaxCommandLines - 1));

  // Built with an explicit length of 6 so the embedded zero byte stays in the output.
  command_seam::setOutput("zero", std::string("ab\0cd\n", 6));
  EXPECT_EQ(deviceinfo::myexec("zero", lines), 1);
  EXPECT_EQ(lines[0], "ab") << "a piece ends at its first zero byte";

  command_seam::setOutput("broken", std::nullopt);
  EXPECT_EQ(deviceinfo::myexec("broken", lines), -1);
  EXPECT_TRUE(lines.empty());
}

// Commands other than the arp listing go through the shell, so printf's escapes turn into two
// lines.
TEST_F(NetworkFacts, MyexecRunsOtherCommandsThroughTheShell) {
  std::vector<std::string> lines;
  EXPECT_EQ(deviceinfo::myexec("printf 'one\\ntwo\\n'", lines), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

// splitstring appends to the list without clearing it and drops empty pieces. replace_all edits
// the text in place and also returns it.
TEST(TextPieces, SplitAndReplace) {
  struct Split {
    const char* text;
    std::vector<std::string> pieces;
  } splits[] = {
      {"a,,b,", {"a", "b"}}, {",,a", {"a"}}, {"", {}}, {",,,", {}}, {"one", {"one"}}, {"A,,B,,,", {"A", "B"}},
  };
  for (const auto& c : splits) {
    SCOPED_TRACE(c.text);
    // Preset so the expected list can show that pieces are appended after existing entries.
    std::vector<std::string> list{"kept"};
    deviceinfo::splitstring(c.text, ',', list);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(list, expected);
  }
  // Matches are taken left to right without overlap, so "aaa" with "aa" gives "ba". Searching
  // resumes after each replacement, and an empty search changes nothing.
  struct Replace {
    const char* text;
    const char* search;
    const char* replacement;
    const char* result;
  } replaces[] = {
      {"0:1b:63", ":", "-", "0-1b-63"},
      {"a:b", ":", "::", "a::b"},  // a replacement holding the searched text ends, not loops
      {"abc", "", "x", "abc"},
      {"aaa", "aa", "b", "ba"},
  };
  for (const auto& c : replaces) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(deviceinfo::replace_all(text, c.search, c.replacement), c.result);
    EXPECT_EQ(text, c.result);
  }
}

}  // namespace
