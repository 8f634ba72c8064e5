// The mouse cursor over the field.
#pragma once

namespace veilfield {

void setIBeamCursor();
void setArrowCursor();

}  // namespace veilfield
