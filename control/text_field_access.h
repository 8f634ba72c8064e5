// The few things the scriptable object does with the hosted AppKit field:
// keep a reference to it, read its text, empty it.
#pragma once

#include <cstdint>

#include "foundation/text_wipe.h"

class NSTextField;

namespace veilfield {

void retainTextField(NSTextField* field);
void releaseTextField(NSTextField* field);
ns_string::WipedText textFieldString(NSTextField* field);  // empty for null
int32_t textFieldLength(NSTextField* field);  // in UTF-16 units, without a copy of the text; 0 for null
void clearTextFieldString(NSTextField* field);
ns_string::WipedText recordText(const struct InstanceRecord* record);
int32_t recordTextLength(const struct InstanceRecord* record);  // without a copy; 0 for null

}  // namespace veilfield
