// The responder and view base classes: first-responder changes and drawing.
#pragma once

#include "appkit/ns_object.h"
#include "foundation/ns_geometry.h"

class NSResponder : public NSObject {
 public:
  // Asked when the object is about to become / stop being the first
  // responder of its window; the answer says whether it agrees. Both answer
  // YES here and are recorded with their answer.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();

  const char* className() const override { return "NSResponder"; }

 protected:
  ~NSResponder() override = default;
};

class NSView : public NSResponder {
 public:
  NSView() = default;
  explicit NSView(NSRect frame) : frame_(frame) {}

  NSRect frame() const { return frame_; }
  void setFrame(NSRect frame) { frame_ = frame; }

  // Draws the view's content within `dirtyRect`; recorded as "drawRect:".
  virtual void drawRect(NSRect dirtyRect);

  const char* className() const override { return "NSView"; }

 protected:
  ~NSView() override = default;

 private:
  NSRect frame_{};
};
