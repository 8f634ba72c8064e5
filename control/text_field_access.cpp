#include "control/text_field_access.h"

#include "plugin/instance_record.h"

namespace veilfield {

// The hosted field arrives with the Core Animation mode's field; until an
// instance builds one, the object never holds a field.
void retainTextField(NSTextField*) {}
void releaseTextField(NSTextField*) {}
icu::UnicodeString textFieldString(NSTextField*) { return {}; }
void clearTextFieldString(NSTextField*) {}

icu::UnicodeString recordText(const InstanceRecord* record) {
  return record ? record->typedText : icu::UnicodeString();
}

}  // namespace veilfield
