// The field the plug-in draws itself (CoreGraphics mode): it keeps the typed
// text in the instance record, edits it by its own key rules, draws a white
// box with the masked (or clear) text and a blinking caret, and runs the
// page's callbacks on Tab, Return and focus changes.
#pragma once

#include <cstdint>

#include "npapi/npapi.h"

namespace veilfield {

constexpr uint32_t kBlinkIntervalMs = 500;

// handlecgevent handles one Cocoa event: 1 handled, 0 not.
int16_t handlecgevent(NPP instance, NPCocoaEvent* event);

// cgkeydown applies one key to the text and caret, then refreshes the
// strength values.
void cgkeydown(NPP instance, const NPCocoaEvent* event);

// cgfocuschanged follows the focus: the blink timer and the focus callbacks.
void cgfocuschanged(NPP instance, const NPCocoaEvent* event);

// cgdrawfield draws the whole field into the event's context.
void cgdrawfield(NPP instance, const NPCocoaEvent* event);

// mytimeproc is the caret-blink timer's callback.
void mytimeproc(NPP instance, uint32_t timerID);

}  // namespace veilfield
