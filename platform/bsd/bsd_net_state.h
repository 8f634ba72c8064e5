// Inside the BSD stand-in: what the test seam has set.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bsd/bsd_net_seam.h"

struct BsdNetState {
  std::optional<std::vector<bsd_net_seam::InterfaceEntry>> interfaces;
  bool interfacesFailing = false;
  std::optional<std::string> routingDump;
  bool routingFailing = false;
};

BsdNetState& bsdNetState();
