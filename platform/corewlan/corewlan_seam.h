// Test control over the Wi-Fi interface.
#pragma once

#include <optional>
#include <string>

namespace corewlan_seam {

// The machine has the Wi-Fi interface `name` (nullopt: none) joined to the
// network named by the bytes `ssid` (nullopt: joined to none).
void setWifi(std::optional<std::string> name, std::optional<std::string> ssid);
// Back to the machine's own interfaces.
void reset();

}  // namespace corewlan_seam
