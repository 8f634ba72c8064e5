// The formatter a field consults to turn its value into text and back, and to
// vet every edit its field editor proposes. Subclasses override the four
// virtual methods; the defaults convert nothing and accept every edit.
#pragma once

#include <optional>

#include "appkit/ns_object.h"
#include "foundation/ns_geometry.h"

// A field's object value. The fields here hold text, so a value is a string;
// no value (nil) is std::nullopt.
using ObjectValue = std::optional<icu::UnicodeString>;

// Text attributes of an attributed string; not modelled, always passed null.
struct NSDictionary;

class NSFormatter : public NSObject {
 public:
  NSFormatter() = default;

  // stringForObjectValue answers the text shown for `value`, or nullopt when
  // the formatter cannot show it. Default: nullopt.
  virtual std::optional<icu::UnicodeString> stringForObjectValue(const ObjectValue& value);

  // getObjectValue turns `string` into a value: on success it stores the value
  // in *value and answers true; on failure it answers false and may store a
  // message in *errorDescription (when not null). Default: false.
  virtual bool getObjectValue(ObjectValue* value, const icu::UnicodeString& string,
                              icu::UnicodeString* errorDescription);

  // isPartialStringValid vets one edit: *partialString is the text the edit
  // would give and *proposedSelectedRange the selection after it;
  // originalString and originalSelectedRange are the text and selection
  // before it. Answers true to accept (the field then takes *partialString and
  // *proposedSelectedRange, which the formatter may have changed) or false to
  // refuse (the field keeps its text). Default: true.
  virtual bool isPartialStringValid(icu::UnicodeString* partialString, NSRange* proposedSelectedRange,
                                    const icu::UnicodeString& originalString, NSRange originalSelectedRange,
                                    icu::UnicodeString* errorDescription);

  // attributedStringForObjectValue answers the text of the attributed form of
  // `value` (attributes are not modelled), or nullopt for none, in which case
  // the plain text is shown. Default: nullopt.
  virtual std::optional<icu::UnicodeString> attributedStringForObjectValue(const ObjectValue& value,
                                                                          const NSDictionary* defaultAttributes);

  const char* className() const override { return "NSFormatter"; }

 protected:
  ~NSFormatter() override = default;
};
