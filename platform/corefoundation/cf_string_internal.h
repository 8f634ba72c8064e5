// Inside the platform stand-ins: strings made from and read as ICU text.
#pragma once

#include <unicode/unistr.h>

#include "corefoundation/cf_string.h"

namespace cf_internal {

// A new string holding `text`; the caller owns it. Null when out of memory.
CFStringRef createString(const icu::UnicodeString& text);
// The text of a string; null when `ref` is not a string.
const icu::UnicodeString* stringText(CFTypeRef ref);

}  // namespace cf_internal
