/*
 * Gives each test a throwaway system-file root in a fresh temporary directory. The constructor
 * resets every seam, then sets each one to an empty or fixed value, so nothing from the real
 * machine reaches a test. Tests then write files, directories, disk symlinks and a routing table
 * under that root. The destructor resets the seams again and removes the directory. The seams are
 * process-wide, so a second live DeviceTree would reset the values the first one set.
 */
#include "deviceinfo/device_tree.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "appkit/screen_seam.h"
#include "bsd/command_seam.h"
#include "clock/system_time_seam.h"
#include "corewlan/corewlan_seam.h"
#include "cpu/cpuid_seam.h"
#include "foundation/url_request_seam.h"
#include "foundation/user_defaults_seam.h"
#include "iokit/io_registry_seam.h"
#include "sysfiles/system_files_seam.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Each seam keeps its own state; one left out here would carry values from one test into the next.
void resetAll() {
  system_files_seam::reset();
  io_registry_seam::reset();
  cpuid_seam::reset();
  bsd_net_seam::reset();
  command_seam::reset();
  corewlan_seam::reset();
  url_request_seam::reset();
  user_defaults_seam::reset();
  screen_seam::reset();
  system_time_seam::reset();
}

// The hex form /proc/net/route gives an address: its network-order value
// printed as a host-order number.
std::string routeHex(const std::string& dotted) {
  in_addr address{};
  // Invalid dotted text throws, so a typo fails the test instead of writing a bad route.
  if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) throw std::invalid_argument(dotted);
  char text[16];
  std::snprintf(text, sizeof text, "%08X", address.s_addr);
  return text;
}

}  // namespace

DeviceTree::DeviceTree() {
  std::string pattern = (fs::temp_directory_path() / "veil-device-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the created path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  root_ = pattern;
  // Resetting first means only the values set below stand.
  resetAll();
  system_files_seam::setRoot(root_);
  cpuid_seam::setLeaf(0, {0, 0, 0, 0});
  bsd_net_seam::setInterfaces({});
  bsd_net_seam::setRoutingDump(std::string());
  command_seam::setOutput("arp -a", std::string());
  url_request_seam::setReply(std::nullopt);
  corewlan_seam::setWifi(std::nullopt, std::nullopt);
  user_defaults_seam::setPreferredLanguages(std::nullopt);
  screen_seam::setScreens({}, -1);
  // A fixed zone and time make clock-derived results the same on every run.
  system_time_seam::setZone("UTC");
  system_time_seam::setNow(0);
}

DeviceTree::~DeviceTree() {
  resetAll();
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing if removal fails.
  fs::remove_all(root_, ec);
}

void DeviceTree::writeFile(std::string_view path, std::string_view text) const {
  // relative_path drops the leading '/', so "/proc/net/route" lands under root_ and not under the
  // real root.
  fs::path file = root_ / fs::path(path).relative_path();
  fs::create_directories(file.parent_path());
  // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of the
  // statement.
  std::ofstream(file, std::ios::binary) << text;
}

void DeviceTree::makeDirectory(std::string_view path) const {
  fs::create_directories(root_ / fs::path(path).relative_path());
}

void DeviceTree::addDisk(const std::string& name, const std::string& devicePath,
                         std::initializer_list<std::pair<std::string, std::string>> serials) const {
  std::string own = devicePath + "/block/" + name;
  makeDirectory("/sys/devices/" + own);
  makeDirectory("/sys/block");
  // Like sysfs, /sys/block/<name> is a relative link to the disk's directory under /sys/devices.
  // Each serial goes into "<dir>/serial" with a trailing newline.
  fs::create_directory_symlink("../devices/" + own, root_ / "sys/block" / name);
  for (const auto& [dir, serial] : serials) writeFile("/sys/devices/" + dir + "/serial", serial + "\n");
}

void DeviceTree::setRoutes(const std::vector<Route>& routes) const {
  // Clearing the dump makes routes come from the file written below.
  bsd_net_seam::setRoutingDump(std::nullopt);  // built from the file
  std::string text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  for (const Route& r : routes) {
    char flags[8];
    // Flags take four hex digits. The mask and the other numeric columns are fixed, and only the
    // metric varies.
    std::snprintf(flags, sizeof flags, "%04X", r.flags);
    text += r.interfaceName + "\t" + routeHex(r.destination) + "\t" + routeHex(r.gateway) + "\t" + flags +
            "\t0\t0\t" + std::to_string(r.metric) + "\t00000000\t0\t0\t0\n";
  }
  writeFile("/proc/net/route", text);
}

bsd_net_seam::InterfaceEntry ipv4Entry(const std::string& name, unsigned flags, std::initializer_list<uint8_t> ip) {
  return {name, flags, bsd_net_seam::InterfaceEntry::Kind::IPv4, ip, 1};
}

bsd_net_seam::InterfaceEntry linkEntry(const std::string& name, unsigned flags, std::initializer_list<uint8_t> mac) {
  return {name, flags, bsd_net_seam::InterfaceEntry::Kind::Link, mac, 1};
}

}  // namespace testing_support
