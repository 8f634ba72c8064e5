// The recorded state of the AppKit stand-in, written by its classes
// (recorder.h) and read by tests and the host (appkit_seam.h). The two logs
// stay empty unless recording was switched on; a key event is logged without
// its characters.
#include "appkit/recorder.h"

#include <cstdio>
#include <deque>

#include "appkit/appkit_seam.h"
#include "appkit/ns_color.h"
#include "appkit/ns_event.h"
#include "appkit/ns_text_field_cell.h"

namespace {

constexpr std::size_t kMaxCalls = 4096;

struct RecordedState {
  bool recording = false;
  std::deque<appkit_seam::Call> calls;
  std::deque<appkit_seam::KeyEvent> keyEvents;
  const NSCursor* cursor = nullptr;
  double color[4] = {0, 0, 0, 1};
  std::size_t liveObjects = 0;
};

// Never destroyed, so objects released during static destruction can still
// count themselves out.
RecordedState& state() {
  static RecordedState* s = new RecordedState;
  return *s;
}

void dropLogs() {
  // Swapping with empty deques gives their memory back, which clear() may not.
  std::deque<appkit_seam::Call>().swap(state().calls);
  std::deque<appkit_seam::KeyEvent>().swap(state().keyEvents);
}

// When the process is done with the stand-in (exit, or the library unloaded),
// whatever a test or the host had recorded is dropped and nothing more is
// recorded; the state itself stays for objects released later still.
struct DropLogsAtEnd {
  ~DropLogsAtEnd() {
    state().recording = false;
    dropLogs();
  }
} dropLogsAtEnd;

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string fourNumbers(double a, double b, double c, double d) {
  return number(a) + " " + number(b) + " " + number(c) + " " + number(d);
}

}  // namespace

namespace appkit_recorder {

void record(const void* receiver, const char* receiverClass, const char* selector, std::string argument) {
  if (!state().recording) return;
  std::string text = selector;
  if (!argument.empty()) text += " " + argument;
  auto& calls = state().calls;
  if (calls.size() == kMaxCalls) calls.pop_front();
  calls.push_back(appkit_seam::Call{receiver, receiverClass, std::move(text)});
}

void recordOn(const NSObject* receiver, const char* selector, std::string argument) {
  record(receiver, receiver != nullptr ? receiver->className() : "", selector, std::move(argument));
}

void recordKeyEvent(const NSObject* receiver, const char* selector, const NSEvent* event) {
  if (!state().recording) return;
  if (event == nullptr) {
    recordOn(receiver, selector, "nil");
    return;
  }
  recordOn(receiver, selector, std::to_string(event->keyCode()));
  // The event's characters are what the user typed: never kept.
  const NSGraphicsContext* context = event->context();
  auto& log = state().keyEvents;
  if (log.size() == kMaxCalls) log.pop_front();
  log.push_back(appkit_seam::KeyEvent{receiver, receiver != nullptr ? receiver->className() : "", event->type(),
                                      event->locationInWindow().x, event->locationInWindow().y,
                                      event->modifierFlags(), event->timestamp(), event->windowNumber(),
                                      context != nullptr ? context->windowNumber() : 0, event->isARepeat(),
                                      event->keyCode()});
}

std::string describe(bool value) { return value ? "YES" : "NO"; }

std::string describe(NSUInteger value) { return std::to_string(value); }

std::string describe(NSRange r) { return std::to_string(r.location) + " " + std::to_string(r.length); }

std::string describe(NSRect r) { return fourNumbers(r.origin.x, r.origin.y, r.size.width, r.size.height); }

std::string describeColor(const NSColor* c) {
  if (c == nullptr) return "nil";
  return fourNumbers(c->redComponent(), c->greenComponent(), c->blueComponent(), c->alphaComponent());
}

std::string describeObject(const NSObject* object) { return object != nullptr ? object->className() : "nil"; }

void setCurrentColor(double red, double green, double blue, double alpha) {
  double* c = state().color;
  c[0] = red;
  c[1] = green;
  c[2] = blue;
  c[3] = alpha;
}

std::string currentColorText() {
  const double* c = state().color;
  return fourNumbers(c[0], c[1], c[2], c[3]);
}

void setCurrentCursor(const NSCursor* cursor) { state().cursor = cursor; }

void objectCreated() { ++state().liveObjects; }

void objectDestroyed() { --state().liveObjects; }

}  // namespace appkit_recorder

namespace appkit_seam {

std::vector<Call> calls() { return {state().calls.begin(), state().calls.end()}; }

std::vector<std::string> callsOn(const void* receiver) {
  std::vector<std::string> out;
  for (const Call& c : state().calls) {
    if (c.receiver == receiver) out.push_back(c.text);
  }
  return out;
}

void clearCalls() { dropLogs(); }

void setRecording(bool on) {
  state().recording = on;
  if (!on) dropLogs();
}

bool isRecording() { return state().recording; }

std::vector<KeyEvent> keyEvents() { return {state().keyEvents.begin(), state().keyEvents.end()}; }

const NSCursor* currentCursor() { return state().cursor; }

uint32_t cellFlags(const NSCell* cell) { return cell != nullptr ? cell->_cFlags : 0; }

std::size_t liveObjectCount() { return state().liveObjects; }

void reset() {
  clearCalls();
  state().cursor = nullptr;
  appkit_recorder::setCurrentColor(0, 0, 0, 1);
}

}  // namespace appkit_seam
