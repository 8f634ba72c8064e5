// Where clicks and drags put the caret and selection of the hosted field:
// character columns 6 points wide from a left inset of 5 points, whatever
// font the field really uses. Plain arithmetic over the text's length in
// UTF-16 units.
#pragma once

#include <cstdint>

#include "foundation/ns_geometry.h"

namespace veilfield {

// columnAtX answers (x - 5) / 6 truncated towards zero, x being the plug-in
// x cut to a whole number. A drag can leave the plug-in area, so the column
// may be negative. NaN counts as 0; x is held within +-2^31 first.
int64_t columnAtX(double pluginX);

// caretForClick answers the empty selection a left click at `column` puts in
// a text of `length` units: at the column, at most at the end, never before
// the start.
NSRange caretForClick(int64_t column, NSUInteger length);

// selectionForDrag answers the selection a left drag to `column` makes from
// the click selection `anchor` in a text of `length` units: from the anchor's
// start to the column (not past the end) when the column lies after the
// anchor's start, otherwise from the column (not before the start) to the
// anchor's end. An anchor that reaches past the text (the text got shorter
// since the click) is first cut to the text, so the selection never leaves it.
NSRange selectionForDrag(int64_t column, NSUInteger length, NSRange anchor);

}  // namespace veilfield
