// The field the plug-in draws itself (CoreGraphics mode).
#pragma once

#include <cstdint>

#include "npapi/npapi.h"

namespace veilfield {

// handlecgevent handles one Cocoa event of a CoreGraphics-mode instance:
// 1 handled, 0 not.
int16_t handlecgevent(NPP instance, NPCocoaEvent* event);

// mytimeproc is the caret-blink timer's callback.
void mytimeproc(NPP instance, uint32_t timerID);

}  // namespace veilfield
