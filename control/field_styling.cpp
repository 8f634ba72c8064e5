#include "control/field_styling.h"

#include "control/editorplugin.h"

namespace veilfield {

// The hosted field comes with the Core Animation mode; until an instance has
// one there is nothing to style.
void settextfiledvacell(NPObject*) {}
void settextfiledboard(NPObject*) {}
void settextfiledbgc(NPObject*) {}

}  // namespace veilfield
