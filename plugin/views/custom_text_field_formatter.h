// The formatter of the hosted field: vets every edit against the maximum
// length and the allowed-text pattern of the scriptable object, and writes the
// strength values of every accepted text into that object.
#pragma once

#include <cstdint>

#include "appkit/ns_formatter.h"
#include "npapi/npruntime.h"

namespace veilfield {

class CustomTextFieldFormatter : public NSFormatter {
 public:
  // init: no object, no length limit (2147483647).
  CustomTextFieldFormatter() = default;

  // Binds the object (no reference taken) and copies its maximum length once.
  // A null object changes nothing.
  void setInstance(NPObject* obj);
  void setMaximumLength(int32_t length) { maxLength = length; }
  int32_t maximumLength() const { return maxLength; }

  std::optional<icu::UnicodeString> stringForObjectValue(const ObjectValue& value) override;
  bool getObjectValue(ObjectValue* value, const icu::UnicodeString& string,
                      icu::UnicodeString* errorDescription) override;
  bool isPartialStringValid(icu::UnicodeString* partialString, NSRange* proposedSelectedRange,
                            const icu::UnicodeString& originalString, NSRange originalSelectedRange,
                            icu::UnicodeString* errorDescription) override;
  std::optional<icu::UnicodeString> attributedStringForObjectValue(const ObjectValue& value,
                                                                  const NSDictionary* defaultAttributes) override;

  const char* className() const override { return "CustomTextFieldFormatter"; }

 protected:
  ~CustomTextFieldFormatter() override = default;

 private:
  int32_t maxLength = 2147483647;
  NPObject* m_editobject = nullptr;
};

}  // namespace veilfield
