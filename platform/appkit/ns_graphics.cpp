/*
 * Records each fill, with its rectangle and the current colour, instead of drawing it.
 */
#include "appkit/ns_graphics.h"

#include "appkit/recorder.h"

void NSRectFill(NSRect rect) {
  appkit_recorder::record(nullptr, "", "NSRectFill",
                          appkit_recorder::describe(rect) + " in " + appkit_recorder::currentColorText());
}
