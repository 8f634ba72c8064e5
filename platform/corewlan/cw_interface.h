// The platform's Wi-Fi interface (CoreWLAN).
//
// In this stand-in the Wi-Fi interface is the first network interface, in
// name order, that /sys/class/net shows as wireless, and its network name is
// asked of the driver through the wireless extensions (SIOCGIWESSID).
#pragma once

#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <string>

class CWInterface {
 public:
  // interface answers the machine's Wi-Fi interface, or null when it has none.
  static std::unique_ptr<CWInterface> interface();

  // The system's name of the interface, e.g. "wlan0".
  const std::string& interfaceName() const { return name_; }

  // ssid answers the name of the network the interface has joined; nullopt
  // when it has joined none, or the name is not UTF-8 text.
  std::optional<icu::UnicodeString> ssid() const;

  explicit CWInterface(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};
