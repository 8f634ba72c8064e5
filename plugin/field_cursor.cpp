#include "plugin/field_cursor.h"

namespace veilfield {

// Cursors arrive with the AppKit stand-ins.
void setIBeamCursor() {}
void setArrowCursor() {}

}  // namespace veilfield
