/*
 * Builds key-down and key-up events from their fields. When an event is destroyed, both character
 * strings are wiped, because they hold what the user typed.
 */
#include "appkit/ns_event.h"

#include "foundation/text_wipe.h"

NSEvent::~NSEvent() {
  ns_string::wipeText(characters_);
  ns_string::wipeText(charactersIgnoringModifiers_);
}

Retained<NSEvent> NSEvent::keyEventWithType(NSEventType type, NSPoint location, NSEventModifierFlags flags,
                                            NSTimeInterval time, NSInteger windowNumber,
                                            NSGraphicsContext* context, const icu::UnicodeString& characters,
                                            const icu::UnicodeString& charactersIgnoringModifiers, bool isARepeat,
                                            uint16_t keyCode) {
  // Any other type gets an empty Retained, so callers must check the result before they use it.
  if (type != NSEventTypeKeyDown && type != NSEventTypeKeyUp) return {};
  Retained<NSEvent> event = Retained<NSEvent>::adopt(new NSEvent);
  NSEvent& e = *event.get();
  e.type_ = type;
  e.location_ = location;
  e.modifierFlags_ = flags;
  e.timestamp_ = time;
  e.windowNumber_ = windowNumber;
  // The event takes its own reference, so the context stays alive after the caller lets go of its
  // own.
  e.context_ = Retained<NSGraphicsContext>::retain(context);
  e.characters_ = characters;
  e.charactersIgnoringModifiers_ = charactersIgnoringModifiers;
  e.isARepeat_ = isARepeat;
  e.keyCode_ = keyCode;
  return event;
}
