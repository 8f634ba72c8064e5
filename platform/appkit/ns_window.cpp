/*
 * Keeps a window's frame, content view, first responder and shared field editor consistent with
 * each other. Every frame change reaches the content view as bounds at the origin. The content
 * view's back pointer to the window is set and cleared only here. Making a text field first
 * responder goes through the field editor, made on first need, which then takes the field's place
 * as first responder. A change of first responder, a change of content view and the window's
 * destruction each stop that editing first.
 */
#include "appkit/ns_window.h"

#include "appkit/ns_color.h"
#include "appkit/ns_text_field.h"
#include "appkit/ns_text_view.h"
#include "appkit/recorder.h"

using appkit_recorder::describe;
using appkit_recorder::recordOn;

namespace {

NSInteger nextWindowNumber() {
  // One counter shared by every window of the process, so the first window made gets 1 and numbers
  // are never reused.
  static NSInteger last = 0;
  return ++last;
}

// A frame of 100 100 400 300 gives bounds 0 0 400 300: the content view's origin is always zero.
NSRect contentBounds(NSRect frame) { return NSMakeRect(0, 0, frame.size.width, frame.size.height); }

}  // namespace

NSWindow::NSWindow(NSRect contentRect, NSWindowStyleMask styleMask, NSBackingStoreType backing, bool defer)
    : frame_(contentRect), styleMask_(styleMask), backing_(backing), windowNumber_(nextWindowNumber()),
      firstResponder_(this) {
  appkit_recorder::record(this, "NSWindow", "initWithContentRect:styleMask:backing:defer:",
                          describe(contentRect) + " " + describe(styleMask) + " " + describe(backing) + " " +
                              describe(defer));
}

NSWindow::~NSWindow() {
  // Editing stops before the members are released, so the editor gives up its reference to the
  // field first.
  stopEditing();
  // The view may live on through other references, so its back pointer to this window is cleared.
  if (NSView* view = contentView_.get()) view->window_ = nullptr;
}

void NSWindow::setFrame(NSRect frame, bool display) {
  recordOn(this, "setFrame:display:", describe(frame) + " " + describe(display));
  frame_ = frame;
  if (NSView* view = contentView_.get()) view->setFrame(contentBounds(frame));
}

void NSWindow::setBackgroundColor(NSColor* color) {
  recordOn(this, "setBackgroundColor:", appkit_recorder::describeColor(color));
  backgroundColor_ = Retained<NSColor>::retain(color);
}

void NSWindow::setContentView(NSView* view) {
  recordOn(this, "setContentView:", appkit_recorder::describeObject(view));
  // Setting the view that is already the content view changes nothing but the record.
  if (view == contentView_.get()) return;
  // Retained first, so the view stays alive when its previous window lets go of it below.
  Retained<NSView> incoming = Retained<NSView>::retain(view);
  if (NSView* old = contentView_.get()) {
    // When the editor is editing the outgoing view, editing stops and the window takes back first
    // responder.
    if (fieldEditor_ && fieldEditor_->delegate() == old) {
      stopEditing();
      firstResponder_ = this;
    }
    if (firstResponder_ == old) firstResponder_ = this;
    old->window_ = nullptr;
  }
  if (view != nullptr) {
    // A view sits in one window at a time: the other window gives it up first, which also resets
    // that window's first responder when needed.
    if (NSWindow* previous = view->window_; previous != nullptr && previous != this) previous->setContentView(nullptr);
    view->window_ = this;
    view->setFrame(contentBounds(frame_));
  }
  contentView_ = std::move(incoming);
}

bool NSWindow::makeFirstResponder(NSResponder* responder) {
  NSResponder* target = responder != nullptr ? responder : this;
  bool answer = false;
  // The current first responder answers YES without anyone being asked to resign.
  if (target == firstResponder_) {
    answer = true;
  } else if (target == this || target == contentView_.get()) {
    if (firstResponder_->resignFirstResponder()) {
      stopEditing();
      // The window holds the place while the target is asked, so a refusal leaves the window as
      // first responder.
      firstResponder_ = this;
      if (target == this || target->becomeFirstResponder()) {
        firstResponder_ = target;
        answer = true;
        // A text field that agreed is never kept as first responder itself; the field editor takes
        // its place.
        if (auto* field = dynamic_cast<NSTextField*>(target)) {
          NSTextView* editor = fieldEditor(true, field);
          editor->startEditing(field);
          firstResponder_ = editor;
        }
      }
    }
  }
  recordOn(this, "makeFirstResponder:", appkit_recorder::describeObject(responder) + " " + describe(answer));
  return answer;
}

NSTextView* NSWindow::fieldEditor(bool createFlag, NSObject*) {
  // adopt takes the one reference that new gives, so the window owns exactly one.
  if (!fieldEditor_ && createFlag) fieldEditor_ = Retained<NSTextView>::adopt(new NSTextView(true));
  return fieldEditor_.get();
}

void NSWindow::makeKeyWindow() {
  recordOn(this, "makeKeyWindow");
  // A borderless window ignores the request, though the call is still recorded.
  if (canBecomeKeyWindow()) key_ = true;
}

void NSWindow::resignKeyWindow() {
  recordOn(this, "resignKeyWindow");
  key_ = false;
}

void NSWindow::stopEditing() {
  if (fieldEditor_) fieldEditor_->stopEditing();
}
