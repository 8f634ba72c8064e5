/*
 * Lets tests set the interfaces and routing data the network calls answer. Everything is kept in
 * one process-wide state, and reset puts it back to its defaults.
 */
#include "bsd/bsd_net_seam.h"

#include "bsd/bsd_net_state.h"

BsdNetState& bsdNetState() {
  static BsdNetState s;
  return s;
}

namespace bsd_net_seam {

void setInterfaces(std::vector<InterfaceEntry> entries) { bsdNetState().interfaces = std::move(entries); }
void setInterfacesFailing(bool failing) { bsdNetState().interfacesFailing = failing; }
void setRoutingDump(std::optional<std::string> bytes) { bsdNetState().routingDump = std::move(bytes); }
void setRoutingFailing(bool failing) { bsdNetState().routingFailing = failing; }
void reset() { bsdNetState() = BsdNetState{}; }

}  // namespace bsd_net_seam
