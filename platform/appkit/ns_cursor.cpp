/*
 * Two cursors that live as long as the process; set() records the cursor's name and makes it
 * current.
 */
#include "appkit/ns_cursor.h"

#include "appkit/recorder.h"

NSCursor* NSCursor::IBeamCursor() {
  static NSCursor cursor("IBeam");
  return &cursor;
}

NSCursor* NSCursor::arrowCursor() {
  static NSCursor cursor("arrow");
  return &cursor;
}

void NSCursor::set() {
  appkit_recorder::record(this, "NSCursor", "set", name_);
  appkit_recorder::setCurrentCursor(this);
}
