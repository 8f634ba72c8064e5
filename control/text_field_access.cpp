#include "control/text_field_access.h"

#include "appkit/ns_text_field.h"
#include "plugin/instance_record.h"

namespace veilfield {

void retainTextField(NSTextField* field) {
  if (field != nullptr) field->retain();
}

void releaseTextField(NSTextField* field) {
  if (field != nullptr) field->release();
}

icu::UnicodeString textFieldString(NSTextField* field) { return field ? field->stringValue() : icu::UnicodeString(); }

void clearTextFieldString(NSTextField* field) {
  if (field != nullptr) field->setStringValue(icu::UnicodeString());
}

icu::UnicodeString recordText(const InstanceRecord* record) {
  return record ? record->typedText : icu::UnicodeString();
}

}  // namespace veilfield
