// The responder and view base classes: first-responder changes, key events,
// drawing, the window a view is in and the layer it may draw into.
#pragma once

#include "appkit/ns_object.h"
#include "foundation/ns_geometry.h"

class CALayer;
class NSEvent;
class NSWindow;

class NSResponder : public NSObject {
 public:
  // Asked when the object is about to become / stop being the first
  // responder of its window; the answer says whether it agrees. Both answer
  // YES here and are recorded with their answer.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();

  // A key pressed / released while this is the first responder. Recorded,
  // while recording is on, as "keyDown: <key code>" / "keyUp: <key code>" and
  // in the key-event log (appkit_seam::keyEvents, without the characters);
  // nothing else happens here. Subclasses that act on keys call these first.
  virtual void keyDown(NSEvent* event);
  virtual void keyUp(NSEvent* event);

  const char* className() const override { return "NSResponder"; }

 protected:
  ~NSResponder() override = default;
};

class NSView : public NSResponder {
 public:
  NSView() = default;
  explicit NSView(NSRect frame) : frame_(frame) {}

  NSRect frame() const { return frame_; }
  // Also moves the view's layer, when it has one.
  void setFrame(NSRect frame);

  // Draws the view's content within `dirtyRect`; recorded as "drawRect:".
  virtual void drawRect(NSRect dirtyRect);

  // The window whose content view this is; null when it is in none.
  NSWindow* window() const { return window_; }

  // setWantsLayer: YES gives the view a layer of its own (with the view's
  // frame) to draw into; NO takes it out of its layer tree and lets it go.
  // Recorded.
  void setWantsLayer(bool wantsLayer);
  bool wantsLayer() const { return layer_ != nullptr; }
  // The view's layer, one reference owned by the view; null unless it wants
  // one.
  CALayer* layer() const { return layer_; }

  const char* className() const override { return "NSView"; }

 protected:
  ~NSView() override;

 private:
  friend class NSWindow;

  NSRect frame_{};
  NSWindow* window_ = nullptr;  // not a reference: the window clears it
  CALayer* layer_ = nullptr;
};
