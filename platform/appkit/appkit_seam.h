// Test view of the AppKit stand-in: the calls made on its objects, in order,
// the current cursor, the cell flag word and the number of live objects.
//
// The call log and the key-event log are filled only while recording is on.
// It is off at the start, and neither the plug-in nor the host turns it on:
// only a test does. Nothing recorded holds the characters of a key event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NSCell;
class NSCursor;

namespace appkit_seam {

// One recorded call. `text` is the selector followed, after one space, by the
// argument when there is one, e.g. "setBezelStyle: 1", "setBordered: NO",
// "setBackgroundColor: 0.2 0.4 0.6 1", "setCell: NSTextFieldCell",
// "drawRect: 0 0 100 20", "becomeFirstResponder YES" (the answer).
struct Call {
  const void* receiver;
  std::string receiverClass;
  std::string text;
};

// What is recorded, on the receiver named:
//   responders: keyDown:, keyUp: (the argument is the key code);
//   views: setWantsLayer:;
//   windows and panels: initWithContentRect:styleMask:backing:defer: ("8 8 500
//     480 0 2 NO"), setFrame:display:, setBackgroundColor:, setContentView:,
//     makeFirstResponder: (the responder's class, then the answer),
//     makeKeyWindow, resignKeyWindow, setBecomesKeyOnlyIfNeeded:;
//   field editors: setSelectedRange: (the range asked for, "location length");
//   text fields: setCell:, setFormatter:, setStringValue: (the argument is the
//     length in UTF-16 units, never the text), setAlignment:, setEditable:,
//     setSelectable:, setBordered:, setBezeled:, setBezelStyle:,
//     setBackgroundColor:, drawRect:, becomeFirstResponder, resignFirstResponder;
//   cells: the same setters where they are called on the cell itself;
//   colours: "set" with the components;
//   cursors: "set" with the cursor's name;
//   NSRectFill (receiver null, class ""): "NSRectFill x y w h in r g b a".
// The log keeps the latest 4096 calls made while recording was on.
std::vector<Call> calls();
// The texts of the calls made on `receiver`, in order.
std::vector<std::string> callsOn(const void* receiver);
// Empties the call log and the key-event log.
void clearCalls();

// One key event a responder received (keyDown: or keyUp:), with what the
// event carried apart from its characters, which are never recorded.
struct KeyEvent {
  const void* receiver;
  std::string receiverClass;
  uint64_t type;  // 10 key down, 11 key up
  double x, y;    // location in the window
  uint64_t modifierFlags;
  double timestamp;
  long windowNumber;
  long contextWindowNumber;  // window the event's graphics context was made for; 0 without context
  bool isARepeat;
  uint16_t keyCode;
};
// The key events received while recording was on, in order (the latest 4096).
std::vector<KeyEvent> keyEvents();

// Turns recording on or off. Turning it off also empties both logs.
void setRecording(bool on);
bool isRecording();

// The cursor last set, or null when none has been set since reset().
const NSCursor* currentCursor();

// The cell's private flag word (bit 0x40: text centred vertically).
uint32_t cellFlags(const NSCell* cell);

// Objects created and not yet destroyed, process-wide.
std::size_t liveObjectCount();

// Empties both logs, forgets the cursor and makes black the fill colour again;
// recording stays on or off as it was.
void reset();

}  // namespace appkit_seam
