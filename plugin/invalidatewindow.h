#pragma once

#include "npapi/npapi.h"

namespace veilfield {

// invalidatewindow asks the host to redraw the whole plug-in area: the
// rectangle of the last window (each side cut to 16 bits), then a forced redraw.
void invalidatewindow(NPP instance);

}  // namespace veilfield
