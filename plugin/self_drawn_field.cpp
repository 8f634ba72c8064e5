#include "plugin/self_drawn_field.h"

namespace veilfield {

// The self-drawn field does not take events yet.
int16_t handlecgevent(NPP, NPCocoaEvent*) { return 0; }

void mytimeproc(NPP, uint32_t) {}

}  // namespace veilfield
