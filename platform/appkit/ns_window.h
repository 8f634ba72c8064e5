// Windows, never shown on a screen here: a frame, a content view, a first
// responder, a key-window state, a shared field editor and a number. The
// content rectangle is the whole frame (no title bar is modelled), so the
// content view always has the frame's size.
#pragma once

#include "appkit/ns_view.h"

class NSColor;
class NSTextView;

typedef NSUInteger NSWindowStyleMask;
enum : NSWindowStyleMask {
  NSWindowStyleMaskBorderless = 0,
  NSWindowStyleMaskTitled = 1ul << 0,
  NSWindowStyleMaskClosable = 1ul << 1,
  NSWindowStyleMaskResizable = 1ul << 3,
};

typedef NSUInteger NSBackingStoreType;
enum : NSBackingStoreType { NSBackingStoreRetained = 0, NSBackingStoreNonretained = 1, NSBackingStoreBuffered = 2 };

class NSWindow : public NSResponder {
 public:
  // initWithContentRect:styleMask:backing:defer: (recorded). The window gets
  // the next window number of the process (1, 2, ...), no content view, no
  // background colour, and is its own first responder.
  NSWindow(NSRect contentRect, NSWindowStyleMask styleMask, NSBackingStoreType backing, bool defer);

  NSRect frame() const { return frame_; }
  // setFrame:display: (recorded): moves and resizes the window; the content
  // view takes the new size.
  void setFrame(NSRect frame, bool display);
  NSWindowStyleMask styleMask() const { return styleMask_; }
  NSBackingStoreType backingType() const { return backing_; }
  NSInteger windowNumber() const { return windowNumber_; }

  NSColor* backgroundColor() const { return backgroundColor_.get(); }
  // Retains the colour (recorded).
  void setBackgroundColor(NSColor* color);

  NSView* contentView() const { return contentView_.get(); }
  // setContentView: (recorded): retains the view, which moves into this
  // window and takes the content size; the old view leaves the window and is
  // released (a field editor editing it stops, and the window becomes its own
  // first responder if the old view was).
  void setContentView(NSView* view);

  // The first responder: the window itself, its content view, or its field
  // editor while that edits a field.
  NSResponder* firstResponder() const { return firstResponder_; }
  // makeFirstResponder: (recorded with its answer). Null stands for the
  // window itself. Answers YES when the responder already is first
  // responder. Otherwise only the window or its content view can be made
  // first responder: the current one is asked to resign (a NO keeps it and
  // answers NO), a field editor that was editing stops, then the new one is
  // asked to become first responder (a NO leaves the window first responder
  // and answers NO). A text field that accepts hands over to the field
  // editor, which starts editing it with its whole text selected and becomes
  // the first responder.
  bool makeFirstResponder(NSResponder* responder);

  // fieldEditor:forObject: answers the window's field editor, made on first
  // need: with `createFlag` NO, null until one was made (making a text field
  // first responder makes one). `object` is the object to be edited; every
  // object shares the one editor.
  NSTextView* fieldEditor(bool createFlag, NSObject* object);

  // Key-window state. isKeyWindow: the window was made key and has not
  // resigned. canBecomeKeyWindow: YES for titled windows, NO for borderless.
  virtual bool isKeyWindow() const { return key_; }
  virtual bool canBecomeKeyWindow() const { return (styleMask_ & NSWindowStyleMaskTitled) != 0; }
  // makeKeyWindow (recorded): the window becomes key when it can.
  void makeKeyWindow();
  // resignKeyWindow (recorded): the window stops being key.
  void resignKeyWindow();

  virtual bool worksWhenModal() const { return false; }
  virtual bool acceptsMouseMovedEvents() const { return false; }
  virtual bool ignoresMouseEvents() const { return false; }

  const char* className() const override { return "NSWindow"; }

 protected:
  // Releases the content view, the field editor and the colour.
  ~NSWindow() override;

 private:
  void stopEditing();

  NSRect frame_;
  NSWindowStyleMask styleMask_;
  NSBackingStoreType backing_;
  NSInteger windowNumber_;
  Retained<NSColor> backgroundColor_;
  Retained<NSView> contentView_;
  Retained<NSTextView> fieldEditor_;
  NSResponder* firstResponder_;  // this, the content view or the field editor: all kept by the window
  bool key_ = false;
};
