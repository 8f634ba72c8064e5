// The AppKit field hosted by an off-screen panel (Core Animation mode).
#pragma once

#include <cstdint>

#include "npapi/npapi.h"

namespace veilfield {

// handlelayerevent handles one Cocoa event of a Core Animation-mode instance.
int16_t handlelayerevent(NPP instance, NPCocoaEvent* event);

}  // namespace veilfield
