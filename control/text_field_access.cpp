/*
 * Null-tolerant wrappers over the hosted field and the instance record: each does nothing, or
 * answers an empty text or 0, for a null pointer. Callers keep retain and release paired.
 */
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

ns_string::WipedText textFieldString(NSTextField* field) {
  // The field's current text, returned as a wiped text holder.
  return field ? field->stringValue() : ns_string::WipedText();
}

int32_t textFieldLength(NSTextField* field) {
  return field ? static_cast<int32_t>(field->stringLength()) : 0;
}

void clearTextFieldString(NSTextField* field) {
  // Empties the field by setting an empty string, not by deleting characters.
  if (field != nullptr) field->setStringValue(icu::UnicodeString());
}

ns_string::WipedText recordText(const InstanceRecord* record) {
  // Copies the record's typed text into a holder that wipes it.
  return record ? ns_string::WipedText(record->typedText) : ns_string::WipedText();
}

int32_t recordTextLength(const InstanceRecord* record) { return record ? record->typedText.length() : 0; }

}  // namespace veilfield
