// One veilhost run: load the plug-in, make the instance, apply the actions,
// print the JSON lines, tear everything down and check for leaks.
#pragma once

#include <ostream>
#include <string>

#include "host/veilhost_options.h"

namespace veilhost {

// runSession returns the exit status: 0 when all went well, 1 when the
// plug-in could not be loaded or started, a snapshot could not be written,
// or something leaked or the host interface was misused (each reported on
// `err`).
int runSession(const Options& options, std::ostream& out, std::ostream& err);

// libveilfield.so in the lib folder beside the program's bin folder.
std::string defaultPluginPath();

}  // namespace veilhost
