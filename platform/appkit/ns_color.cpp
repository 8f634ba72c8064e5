/*
 * Holds an RGBA colour whose components are clamped into 0..1 when it is built. set() logs the
 * call for tests and makes the colour the current fill.
 */
#include "appkit/ns_color.h"

#include "appkit/recorder.h"

namespace {

CGFloat unitComponent(CGFloat v) {
  // The negated test sends NaN, and anything at or below 0, to 0; for example, -0.5 and NaN give
  // 0, and 1.7 gives 1.
  if (!(v > 0)) return 0;  // also NaN
  return v > 1 ? 1 : v;
}

}  // namespace

NSColor::NSColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : red_(unitComponent(red)), green_(unitComponent(green)), blue_(unitComponent(blue)), alpha_(unitComponent(alpha)) {}

Retained<NSColor> NSColor::colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return Retained<NSColor>::adopt(new NSColor(red, green, blue, alpha));
}

Retained<NSColor> NSColor::yellowColor() { return colorWithCalibratedRed(1, 1, 0, 1); }

void NSColor::set() const {
  appkit_recorder::recordOn(this, "set", appkit_recorder::describeColor(this));
  appkit_recorder::setCurrentColor(red_, green_, blue_, alpha_);
}
