// Services of the scriptable object for the self-drawn field.
#pragma once

#include "npapi/npapi.h"

namespace veilfield {

// clearpo empties the instance's typed text, puts the caret at 0 and redraws
// the whole area. Nothing without a record.
void clearpo(NPP instance);

}  // namespace veilfield
