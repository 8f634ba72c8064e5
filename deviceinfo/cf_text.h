// Reading CoreFoundation values as text.
#pragma once

#include <unicode/unistr.h>

#include <optional>

#include "corefoundation/cf_base.h"

namespace deviceinfo {

// textOfCFString answers the text of a string value; nullopt when `value` is
// null or not a string.
std::optional<icu::UnicodeString> textOfCFString(CFTypeRef value);

}  // namespace deviceinfo
