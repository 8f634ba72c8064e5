#include "control/field_services.h"

#include "plugin/instance_record.h"
#include "plugin/invalidatewindow.h"

namespace veilfield {

void clearpo(NPP instance) {
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr) return;
  record->typedText.remove();
  record->caretIndex = 0;
  invalidatewindow(instance);
}

}  // namespace veilfield
