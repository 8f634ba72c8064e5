// Key events as the platform's event class makes them: type, location,
// modifier flags, time stamp, window number, graphics context, the two
// character strings, the repeat flag and the key code. The character strings
// hold what the user typed and are wiped when the event goes.
#pragma once

#include <cstdint>

#include "appkit/ns_graphics_context.h"
#include "appkit/ns_object.h"
#include "foundation/ns_geometry.h"

typedef NSUInteger NSEventType;
enum : NSEventType { NSEventTypeKeyDown = 10, NSEventTypeKeyUp = 11 };

typedef NSUInteger NSEventModifierFlags;
enum : NSEventModifierFlags {
  NSEventModifierFlagShift = 1ul << 17,
  NSEventModifierFlagControl = 1ul << 18,
  NSEventModifierFlagOption = 1ul << 19,
  NSEventModifierFlagCommand = 1ul << 20,
};

typedef double NSTimeInterval;

class NSEvent : public NSObject {
 public:
  // keyEventWithType:location:modifierFlags:timestamp:windowNumber:context:
  // characters:charactersIgnoringModifiers:isARepeat:keyCode:. Answers an
  // event holding its own reference to `context`, or an empty one for a type
  // other than key-down (10) and key-up (11).
  static Retained<NSEvent> keyEventWithType(NSEventType type, NSPoint location, NSEventModifierFlags flags,
                                            NSTimeInterval time, NSInteger windowNumber,
                                            NSGraphicsContext* context, const icu::UnicodeString& characters,
                                            const icu::UnicodeString& charactersIgnoringModifiers, bool isARepeat,
                                            uint16_t keyCode);

  NSEventType type() const { return type_; }
  NSPoint locationInWindow() const { return location_; }
  NSEventModifierFlags modifierFlags() const { return modifierFlags_; }
  NSTimeInterval timestamp() const { return timestamp_; }
  NSInteger windowNumber() const { return windowNumber_; }
  NSGraphicsContext* context() const { return context_.get(); }
  const icu::UnicodeString& characters() const { return characters_; }
  const icu::UnicodeString& charactersIgnoringModifiers() const { return charactersIgnoringModifiers_; }
  bool isARepeat() const { return isARepeat_; }
  uint16_t keyCode() const { return keyCode_; }

  const char* className() const override { return "NSEvent"; }

 protected:
  ~NSEvent() override;

 private:
  NSEvent() = default;

  NSEventType type_ = NSEventTypeKeyDown;
  NSPoint location_{};
  NSEventModifierFlags modifierFlags_ = 0;
  NSTimeInterval timestamp_ = 0;
  NSInteger windowNumber_ = 0;
  Retained<NSGraphicsContext> context_;
  icu::UnicodeString characters_;
  icu::UnicodeString charactersIgnoringModifiers_;
  bool isARepeat_ = false;
  uint16_t keyCode_ = 0;
};
