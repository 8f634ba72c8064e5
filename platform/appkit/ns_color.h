// Colours with readable RGB components.
#pragma once

#include "appkit/ns_object.h"
#include "coregraphics/cg_geometry.h"

class NSColor : public NSObject {
 public:
  // A colour in the calibrated RGB space. Components are clamped to 0..1
  // (NaN counts as 0).
  static Retained<NSColor> colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
  // The system's yellow: red 1, green 1, blue 0, alpha 1.
  static Retained<NSColor> yellowColor();

  CGFloat redComponent() const { return red_; }
  CGFloat greenComponent() const { return green_; }
  CGFloat blueComponent() const { return blue_; }
  CGFloat alphaComponent() const { return alpha_; }

  // Makes this the colour that drawing (NSRectFill) fills with.
  void set() const;

  const char* className() const override { return "NSColor"; }

 protected:
  ~NSColor() override = default;

 private:
  NSColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
  CGFloat red_, green_, blue_, alpha_;
};
