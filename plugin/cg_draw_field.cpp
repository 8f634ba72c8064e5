#include "plugin/self_drawn_field.h"

#include "plugin/instance_record.h"

namespace veilfield {

// Drawing arrives with the CoreGraphics stand-in. A click must not place the
// caret at a later drawing.
void cgdrawfield(NPP instance, const NPCocoaEvent*) {
  if (InstanceRecord* record = recordOf(instance)) record->caretFromMouse = false;
}

}  // namespace veilfield
