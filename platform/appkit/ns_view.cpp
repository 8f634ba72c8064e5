#include "appkit/ns_view.h"

#include "appkit/recorder.h"

bool NSResponder::becomeFirstResponder() {
  appkit_recorder::recordOn(this, "becomeFirstResponder", appkit_recorder::describe(true));
  return true;
}

bool NSResponder::resignFirstResponder() {
  appkit_recorder::recordOn(this, "resignFirstResponder", appkit_recorder::describe(true));
  return true;
}

void NSView::drawRect(NSRect dirtyRect) {
  appkit_recorder::recordOn(this, "drawRect:", appkit_recorder::describe(dirtyRect));
}
