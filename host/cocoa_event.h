// Builders for the Cocoa-model events the host sends through NPP_HandleEvent.
// Every field the builder does not take is zero.
#pragma once

#include <cstdint>

#include "npapi/npapi.h"

namespace veilhost {

// Modifier flag bits as the platform sets them on key events.
inline constexpr uint32_t kShiftKeyMask = 1u << 17;
inline constexpr uint32_t kNumericPadKeyMask = 1u << 21;
inline constexpr uint32_t kFunctionKeyMask = 1u << 23;

// A key-down or key-up event. The strings belong to the caller and may be null.
NPCocoaEvent makeKeyEvent(NPCocoaEventType type, uint16_t keyCode, NPNSString* characters,
                          NPNSString* charactersIgnoringModifiers, uint32_t modifierFlags = 0,
                          bool isARepeat = false);
// A mouse event at plug-in coordinates (origin top left).
NPCocoaEvent makeMouseEvent(NPCocoaEventType type, double x, double y, int32_t buttonNumber = 0,
                            int32_t clickCount = 1, uint32_t modifierFlags = 0);
NPCocoaEvent makeFocusEvent(bool hasFocus);
NPCocoaEvent makeDrawEvent(CGContextRef context, double x, double y, double width, double height);

}  // namespace veilhost
