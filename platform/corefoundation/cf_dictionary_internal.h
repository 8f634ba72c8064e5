// Inside the platform stand-ins: dictionaries made from ICU-keyed maps.
#pragma once

#include <unicode/unistr.h>

#include <map>

#include "corefoundation/cf_dictionary.h"

namespace cf_internal {

// A new dictionary holding a reference to each value; the caller owns it.
// Null when out of memory.
CFMutableDictionaryRef createDictionary(const std::map<icu::UnicodeString, CFTypeRef>& entries);
// The entries of a dictionary (values without new references); null when
// `ref` is not a dictionary.
const std::map<icu::UnicodeString, CFTypeRef>* dictionaryEntries(CFTypeRef ref);

}  // namespace cf_internal
