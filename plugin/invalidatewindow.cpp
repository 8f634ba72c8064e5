/*
 * Marks the whole last-known window area as invalid and then forces the host to redraw; an
 * instance without a record is ignored.
 */
#include "plugin/invalidatewindow.h"

#include "plugin/host_services.h"
#include "plugin/instance_record.h"

namespace veilfield {

void invalidatewindow(NPP instance) {
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr) return;
  NPRect rect{};
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<uint16_t>(record->npwindow.height);
  rect.right = static_cast<uint16_t>(record->npwindow.width);
  NPN_InvalidateRect(instance, &rect);
  NPN_ForceRedraw(instance);
}

}  // namespace veilfield
