/*
 * Builds NPCocoaEvent values for NPP_HandleEvent. Each builder starts from a zeroed event of the
 * requested type and fills only the union member for its kind, so every field it does not take
 * reads as zero.
 */
#include "host/cocoa_event.h"

#include <cstring>

namespace veilhost {

namespace {

// memset clears the whole union and any padding, whichever member is largest, which member-wise
// initialisation of one union member would not guarantee.
NPCocoaEvent blank(NPCocoaEventType type) {
  NPCocoaEvent event;
  std::memset(&event, 0, sizeof event);
  event.type = type;
  event.version = 0;
  return event;
}

}  // namespace

NPCocoaEvent makeKeyEvent(NPCocoaEventType type, uint16_t keyCode, NPNSString* characters,
                          NPNSString* charactersIgnoringModifiers, uint32_t modifierFlags, bool isARepeat) {
  NPCocoaEvent event = blank(type);
  event.data.key.modifierFlags = modifierFlags;
  event.data.key.characters = characters;
  event.data.key.charactersIgnoringModifiers = charactersIgnoringModifiers;
  // The NPBool field gets exactly 0 or 1, never another nonzero value.
  event.data.key.isARepeat = isARepeat ? 1 : 0;
  event.data.key.keyCode = keyCode;
  return event;
}

NPCocoaEvent makeMouseEvent(NPCocoaEventType type, double x, double y, int32_t buttonNumber, int32_t clickCount,
                            uint32_t modifierFlags) {
  NPCocoaEvent event = blank(type);
  event.data.mouse.modifierFlags = modifierFlags;
  // The coordinates go in unchanged; nothing converts them from window or screen coordinates.
  event.data.mouse.pluginX = x;
  event.data.mouse.pluginY = y;
  event.data.mouse.buttonNumber = buttonNumber;
  event.data.mouse.clickCount = clickCount;
  return event;
}

NPCocoaEvent makeFocusEvent(bool hasFocus) {
  NPCocoaEvent event = blank(NPCocoaEventFocusChanged);
  event.data.focus.hasFocus = hasFocus ? 1 : 0;
  return event;
}

NPCocoaEvent makeDrawEvent(CGContextRef context, double x, double y, double width, double height) {
  NPCocoaEvent event = blank(NPCocoaEventDrawRect);
  // The context is stored as given and may be null, as when deliverPendingDraw has no context
  // callback.
  event.data.draw.context = context;
  event.data.draw.x = x;
  event.data.draw.y = y;
  event.data.draw.width = width;
  event.data.draw.height = height;
  return event;
}

}  // namespace veilhost
