/*
 * Sets AppKit's current cursor to an I-beam or to an arrow.
 */
#include "plugin/field_cursor.h"

#include "appkit/ns_cursor.h"

namespace veilfield {

void setIBeamCursor() { NSCursor::IBeamCursor()->set(); }
void setArrowCursor() { NSCursor::arrowCursor()->set(); }

}  // namespace veilfield
