// Test control over the screens.
#pragma once

#include <functional>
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
// `hook` runs each time the screens are read (by screens() and by
// mainScreen()), before the facts are taken: a test changes the displays
// from it between two reads. Null: nothing runs.
void setBeforeEachRead(std::function<void()> hook);
// Back to the displays the system shows, with no hook.
void reset();

}  // namespace screen_seam
