/*
 * Default formatter behaviour: nothing is converted in either direction and every proposed edit is
 * accepted.
 */
#include "appkit/ns_formatter.h"

std::optional<icu::UnicodeString> NSFormatter::stringForObjectValue(const ObjectValue&) { return std::nullopt; }

bool NSFormatter::getObjectValue(ObjectValue*, const icu::UnicodeString&, icu::UnicodeString*) { return false; }

bool NSFormatter::isPartialStringValid(icu::UnicodeString*, NSRange*, const icu::UnicodeString&, NSRange,
                                       icu::UnicodeString*) {
  // Accepting leaves *partialString and *proposedSelectedRange untouched, so the field takes the
  // edit as proposed.
  return true;
}

std::optional<icu::UnicodeString> NSFormatter::attributedStringForObjectValue(const ObjectValue&,
                                                                             const NSDictionary*) {
  return std::nullopt;
}
