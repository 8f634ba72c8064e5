/*
 * Records each change of the panel's becomes-key flag on the panel, then keeps it.
 */
#include "appkit/ns_panel.h"

#include "appkit/recorder.h"

void NSPanel::setBecomesKeyOnlyIfNeeded(bool flag) {
  appkit_recorder::recordOn(this, "setBecomesKeyOnlyIfNeeded:", appkit_recorder::describe(flag));
  becomesKeyOnlyIfNeeded_ = flag;
}
