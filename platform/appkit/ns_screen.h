// The platform's screens (NSScreen): each with its whole frame and its
// visible frame (the part windows may use), in points.
//
// In this stand-in the screens are the connected displays that
// /sys/class/drm shows, in name order, each as large as its preferred (first
// listed) mode, the whole of it visible; the first is the main screen.
#pragma once

#include <memory>
#include <vector>

#include "foundation/ns_geometry.h"

class NSScreen {
 public:
  // screens answers the screens: the same objects for as long as the
  // displays stay as they are, new ones once they change. mainScreen answers
  // the one with the menu bar, null when there are no screens. The caller
  // shares the objects it is handed: they stay valid while it holds them,
  // whatever the displays do meanwhile.
  static std::vector<std::shared_ptr<NSScreen>> screens();
  static std::shared_ptr<NSScreen> mainScreen();

  NSRect frame() const { return frame_; }
  NSRect visibleFrame() const { return visibleFrame_; }

  NSScreen(NSRect frame, NSRect visibleFrame) : frame_(frame), visibleFrame_(visibleFrame) {}

 private:
  NSRect frame_;
  NSRect visibleFrame_;
};
