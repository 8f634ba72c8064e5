// The few things the scriptable object does with the hosted AppKit field:
// keep a reference to it, read its text, empty it.
#pragma once

#include <unicode/unistr.h>

class NSTextField;

namespace veilfield {

void retainTextField(NSTextField* field);
void releaseTextField(NSTextField* field);
icu::UnicodeString textFieldString(NSTextField* field);  // empty for null
void clearTextFieldString(NSTextField* field);
icu::UnicodeString recordText(const struct InstanceRecord* record);

}  // namespace veilfield
