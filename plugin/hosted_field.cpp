#include "plugin/hosted_field.h"

namespace veilfield {

// The hosted field is not built yet: its events are not handled.
int16_t handlelayerevent(NPP, NPCocoaEvent*) { return 0; }

}  // namespace veilfield
