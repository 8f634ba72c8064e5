/*
 * Finds the Wi-Fi interface and the name of its network, from the machine or from values a test
 * has seeded. CWInterface::interface picks the interface name, and ssid asks the driver for that
 * interface's network name on every call. Both read one process-wide state: once setWifi has
 * seeded it, neither sysfs nor the driver is asked until reset.
 */
#include "corewlan/cw_interface.h"

#include <linux/wireless.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "corewlan/corewlan_seam.h"
#include "foundation/ns_string.h"
#include "sysfiles/system_files.h"

namespace {

struct WifiState {
  bool seeded = false;
  std::optional<std::string> name;
  std::optional<std::string> ssid;
};

WifiState& state() {
  static WifiState s;
  return s;
}

std::optional<std::string> firstWirelessInterface() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // A directory that cannot be opened gives no interface, and a later error ends the scan with the
  // names found so far.
  for (fs::directory_iterator it(system_files::pathOf("/sys/class/net"), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code probe;
    // An interface counts as wireless when its entry has a wireless or phy80211 child; a probe
    // error counts as absent.
    if (fs::exists(it->path() / "wireless", probe) || fs::exists(it->path() / "phy80211", probe))
      names.push_back(it->path().filename().string());
  }
  if (names.empty()) return std::nullopt;
  // The smallest name in string order, so the choice does not depend on directory order, e.g.
  // wlan1 and wlp2s0 give wlan1.
  return *std::min_element(names.begin(), names.end());
}

// The network name the driver reports for interface `name`; nullopt when it
// reports none.
std::optional<std::string> driverSSID(const std::string& name) {
  // ifr_name holds IFNAMSIZ bytes with the terminating zero, which the zeroed request supplies for
  // shorter names.
  if (name.size() >= IFNAMSIZ) return std::nullopt;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  char essid[IW_ESSID_MAX_SIZE + 1] = {};
  iwreq request{};
  std::memcpy(request.ifr_name, name.c_str(), name.size());
  request.u.essid.pointer = essid;
  request.u.essid.length = IW_ESSID_MAX_SIZE;
  int rc = ::ioctl(fd, SIOCGIWESSID, &request);
  ::close(fd);
  if (rc < 0) return std::nullopt;
  // Clamped so a reported length larger than the buffer never reads past it; length 0 means joined
  // to none.
  std::size_t length = std::min<std::size_t>(request.u.essid.length, IW_ESSID_MAX_SIZE);
  if (length == 0) return std::nullopt;
  return std::string(essid, length);
}

}  // namespace

std::unique_ptr<CWInterface> CWInterface::interface() {
  std::optional<std::string> name = state().seeded ? state().name : firstWirelessInterface();
  if (!name) return nullptr;
  return std::make_unique<CWInterface>(*name);
}

std::optional<icu::UnicodeString> CWInterface::ssid() const {
  std::optional<std::string> bytes = state().seeded ? state().ssid : driverSSID(name_);
  if (!bytes) return std::nullopt;
  // The name is text only when its bytes are UTF-8 (and it ends at a zero byte).
  return ns_string::fromUTF8Strict(bytes->data(), bytes->size());
}

namespace corewlan_seam {

void setWifi(std::optional<std::string> name, std::optional<std::string> ssid) {
  state() = WifiState{true, std::move(name), std::move(ssid)};
}
void reset() { state() = WifiState{}; }

}  // namespace corewlan_seam
