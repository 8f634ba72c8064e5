// The name of the Wi-Fi network the machine has joined.
#pragma once

#include <string>

namespace deviceinfo {

// getSSid answers the network name as UTF-8; empty when there is no Wi-Fi
// interface or it has joined no network.
std::string getSSid();

}  // namespace deviceinfo
