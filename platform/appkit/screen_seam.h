// Test control over the screens.
#pragma once

#include <vector>

#include "foundation/ns_geometry.h"

namespace screen_seam {

struct Screen {
  NSRect frame;
  NSRect visibleFrame;
};

// The screens are these, in this order, with screens[mainIndex] the main one
// (-1: no main screen).
void setScreens(std::vector<Screen> screens, int mainIndex);
// Back to the displays the system shows.
void reset();

}  // namespace screen_seam
