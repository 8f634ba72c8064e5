// The host's Cocoa events, translated for the hosted field: clicks and drags
// become caret positions and selections in the panel's field editor, keys are
// rebuilt as AppKit key events for the panel's first responder, and focus
// changes make the panel active or inactive.
#include <memory>

#include "appkit/ns_event.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_text_field.h"
#include "appkit/ns_text_view.h"
#include "carbon/event_time.h"
#include "carbon/text_input_sources.h"
#include "control/page_callbacks.h"
#include "foundation/ns_string.h"
#include "plugin/field_cursor.h"
#include "plugin/hosted_field.h"
#include "plugin/hosted_selection.h"
#include "plugin/views/editor_panel.h"

namespace veilfield {

NSRange oldrange = {0, 0};

namespace {

constexpr char kTab = 9;
constexpr char kReturn = 13;

// The panel's existing field editor for its content view; none is made here.
NSTextView* fieldEditorOf(const InstanceRecord& record) {
  EditorPanel* panel = record.panel;
  return panel != nullptr ? panel->fieldEditor(false, panel->contentView()) : nullptr;
}

void placeCaret(const InstanceRecord& record, const NPCocoaEvent& event) {
  NSTextView* editor = fieldEditorOf(record);
  if (editor == nullptr) return;
  editor->setSelectedRange(caretForClick(columnAtX(event.data.mouse.pluginX), editor->stringLength()));
  oldrange = editor->selectedRange();
}

void extendSelection(const InstanceRecord& record, const NPCocoaEvent& event) {
  NSTextView* editor = fieldEditorOf(record);
  if (editor == nullptr) return;
  editor->setSelectedRange(selectionForDrag(columnAtX(event.data.mouse.pluginX), editor->stringLength(), oldrange));
}

void forwardKey(NPP instance, const InstanceRecord& record, const NPCocoaEvent& event) {
  const bool down = event.type == NPCocoaEventKeyDown;
  const char first = ns_string::firstUtf8Byte(event.data.key.characters);
  if (first == kTab || first == kReturn) {
    // Tab runs the page's Tab script on the way down; Tab and Return never
    // reach the field. The script may destroy the instance: nothing of the
    // record is touched after it.
    if (down && first == kTab) evaluatescript(record.scriptObject, kTab, instance);
    return;
  }
  EditorPanel* panel = record.panel;
  if (panel == nullptr) return;
  Retained<NSGraphicsContext> context = NSGraphicsContext::graphicsContextWithWindow(panel);
  Retained<NSEvent> key = NSEvent::keyEventWithType(
      down ? NSEventTypeKeyDown : NSEventTypeKeyUp, NSPoint{0, 0}, event.data.key.modifierFlags,
      GetCurrentEventTime(), panel->windowNumber(), context.get(), ns_string::textOf(event.data.key.characters).text(),
      ns_string::textOf(event.data.key.charactersIgnoringModifiers).text(), event.data.key.isARepeat != 0,
      event.data.key.keyCode);
  NSResponder* responder = panel->firstResponder();
  if (!key || responder == nullptr) return;
  if (down) {
    responder->keyDown(key.get());
  } else {
    responder->keyUp(key.get());
  }
}

struct InputSourceRelease {
  void operator()(TISInputSourceObject* source) const { CFRelease(source); }
};
using InputSource = std::unique_ptr<TISInputSourceObject, InputSourceRelease>;

void switchFocus(NPP instance, const InstanceRecord& record, bool gained) {
  const InputSource english(TISCopyInputSourceForLanguage("en"));
  EditorPanel* panel = record.panel;
  NPObject* obj = record.scriptObject;
  if (gained) {
    if (panel != nullptr) {
      panel->setIsActive(true);
      panel->makeKeyWindow();
      panel->makeFirstResponder(record.textField);
    }
    if (english) TISSelectInputSource(english.get());
    evaluatescriptfocus(obj, 2, instance);  // may destroy the instance: the last step
  } else {
    if (panel != nullptr) {
      panel->setIsActive(false);
      if (NSView* content = panel->contentView()) content->resignFirstResponder();
      panel->resignKeyWindow();
    }
    evaluatescriptfocus(obj, 1, instance);  // may destroy the instance: the last step
  }
}

}  // namespace

int16_t handlelayerevent(NPP instance, NPCocoaEvent* event) {
  const InstanceRecord* record = recordOf(instance);
  if (record == nullptr || event == nullptr) return 0;
  switch (event->type) {
    case NPCocoaEventDrawRect:
      return 1;  // the host composites the layer
    case NPCocoaEventMouseDown:
      if (event->data.mouse.buttonNumber == 0) placeCaret(*record, *event);
      return 1;
    case NPCocoaEventMouseEntered:
      setIBeamCursor();
      return 1;
    case NPCocoaEventMouseExited:
      setArrowCursor();
      return 1;
    case NPCocoaEventMouseDragged:
      if (event->data.mouse.buttonNumber == 0) extendSelection(*record, *event);
      return 1;
    case NPCocoaEventKeyDown:
    case NPCocoaEventKeyUp:
      forwardKey(instance, *record, *event);
      return 1;
    case NPCocoaEventFocusChanged:
      switchFocus(instance, *record, event->data.focus.hasFocus != 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace veilfield
