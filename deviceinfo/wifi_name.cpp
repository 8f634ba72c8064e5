/*
 * Asks the default Wi-Fi interface object for its network name and converts that to UTF-8 cut at
 * its first zero.
 */
#include "deviceinfo/wifi_name.h"

#include "corewlan/cw_interface.h"
#include "foundation/ns_string.h"

namespace deviceinfo {

std::string getSSid() {
  std::unique_ptr<CWInterface> wifi = CWInterface::interface();
  if (!wifi) return {};
  std::optional<icu::UnicodeString> name = wifi->ssid();
  return name ? ns_string::publicUtf8UpToFirstZero(*name) : std::string();
}

}  // namespace deviceinfo
