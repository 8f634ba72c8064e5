// Where the AppKit stand-in classes record what is done to them, for the
// tests to read through appkit_seam.h. Internal to platform/appkit. The
// record functions do nothing while recording is off (the default).
#pragma once

#include <string>

#include "foundation/ns_geometry.h"

class NSObject;
class NSColor;
class NSCursor;
class NSEvent;

namespace appkit_recorder {

// Appends one call to the log.
void record(const void* receiver, const char* receiverClass, const char* selector, std::string argument);
// Shorthand for a call on an object: its class name is recorded with it.
void recordOn(const NSObject* receiver, const char* selector, std::string argument = {});

// Records a key event received by `receiver` in the call log ("keyDown: 0")
// and in the key-event log, leaving out the event's characters.
void recordKeyEvent(const NSObject* receiver, const char* selector, const NSEvent* event);

// Argument texts: YES/NO, decimal numbers, "x y width height", a colour's
// four components, an object's class name (or "nil").
std::string describe(bool value);
std::string describe(NSUInteger value);
std::string describe(NSRect rect);
std::string describe(NSRange range);
std::string describeColor(const NSColor* color);
std::string describeObject(const NSObject* object);

// The colour that drawing fills with (NSColor::set).
void setCurrentColor(double red, double green, double blue, double alpha);
std::string currentColorText();

void setCurrentCursor(const NSCursor* cursor);

void objectCreated();
void objectDestroyed();

}  // namespace appkit_recorder
