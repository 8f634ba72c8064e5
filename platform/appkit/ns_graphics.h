// Drawing in the current graphics context of a view's drawRect.
#pragma once

#include "foundation/ns_geometry.h"

// Fills the rectangle with the colour last made current by NSColor::set
// (black before any). Recorded as "NSRectFill x y w h in r g b a".
void NSRectFill(NSRect rect);
