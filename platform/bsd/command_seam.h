// Test control over the commands run through popen.
#pragma once

#include <optional>
#include <string>

namespace command_seam {

// From now on `command` gives `output` as its standard output without
// running anything; nullopt: it cannot be started.
void setOutput(const std::string& command, std::optional<std::string> output);
// Behave as if net-tools' arp were not installed (true), so that "arp -a" is
// made from the ARP table file.
void setArpProgramMissing(bool missing);
void reset();

}  // namespace command_seam
