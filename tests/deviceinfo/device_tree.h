// A machine of the test's own for the device facts: the platform stand-ins
// read their system files from a fresh temporary tree, and every other fact
// (interfaces, routes, ARP lines, web replies, Wi-Fi, processor, screens,
// languages, clock and zone) starts seeded to "nothing", so that no test
// reads this machine's hardware or touches any network. Destroying it puts
// every stand-in back as it was and removes the tree.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bsd/bsd_net_seam.h"

namespace testing_support {

class DeviceTree {
 public:
  DeviceTree();
  ~DeviceTree();
  DeviceTree(const DeviceTree&) = delete;
  DeviceTree& operator=(const DeviceTree&) = delete;

  // Writes `text` to the system path `path` (e.g. "/proc/net/route") in the tree.
  void writeFile(std::string_view path, std::string_view text) const;
  // Makes the system path `path` a directory in the tree.
  void makeDirectory(std::string_view path) const;

  // Adds the disk /sys/block/<name>, a link to the device directory
  // /sys/devices/<devicePath>/block/<name>; `serials` are "serial" files to
  // write, each a directory relative to /sys/devices (the disk's own
  // directory included) and its text.
  void addDisk(const std::string& name, const std::string& devicePath,
               std::initializer_list<std::pair<std::string, std::string>> serials = {}) const;

  // The routing table file with one line per route: interface, destination,
  // gateway (dotted decimal), flags (hex), metric.
  struct Route {
    std::string interfaceName;
    std::string destination;
    std::string gateway;
    unsigned flags = 0x3;  // RTF_UP | RTF_GATEWAY
    unsigned metric = 0;
  };
  void setRoutes(const std::vector<Route>& routes) const;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// Interface entries as the system lists them.
bsd_net_seam::InterfaceEntry ipv4Entry(const std::string& name, unsigned flags, std::initializer_list<uint8_t> ip);
bsd_net_seam::InterfaceEntry linkEntry(const std::string& name, unsigned flags, std::initializer_list<uint8_t> mac);

}  // namespace testing_support
