// Styling of the hosted field from the object's settings. Without a field
// each operation does nothing.
#pragma once

#include "npapi/npruntime.h"

namespace veilfield {

void settextfiledvacell(NPObject* obj);  // cell: vertical centring and alignment
void settextfiledboard(NPObject* obj);   // border style
void settextfiledbgc(NPObject* obj);     // background colour

}  // namespace veilfield
