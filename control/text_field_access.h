// The few things the scriptable object does with the hosted AppKit field:
// keep a reference to it, read its text, empty it.
#pragma once

#include "foundation/text_wipe.h"

class NSTextField;

namespace veilfield {

void retainTextField(NSTextField* field);
void releaseTextField(NSTextField* field);
ns_string::WipedText textFieldString(NSTextField* field);  // empty for null
void clearTextFieldString(NSTextField* field);
ns_string::WipedText recordText(const struct InstanceRecord* record);

}  // namespace veilfield
