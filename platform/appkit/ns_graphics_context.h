// A drawing context made for a window. Only its making is modelled: it
// remembers the number of the window it was made for.
#pragma once

#include "appkit/ns_object.h"
#include "foundation/ns_geometry.h"

class NSWindow;

class NSGraphicsContext : public NSObject {
 public:
  // A context for drawing into `window`; empty for a null window.
  static Retained<NSGraphicsContext> graphicsContextWithWindow(NSWindow* window);

  // The number of the window the context was made for.
  NSInteger windowNumber() const { return windowNumber_; }

  const char* className() const override { return "NSGraphicsContext"; }

 protected:
  ~NSGraphicsContext() override = default;

 private:
  explicit NSGraphicsContext(NSInteger windowNumber) : windowNumber_(windowNumber) {}
  NSInteger windowNumber_;
};
