// The platform's CoreFoundation dictionaries, keyed by strings.
#pragma once

#include "corefoundation/cf_base.h"

typedef const struct CFDictionaryOpaque* CFDictionaryRef;
typedef struct CFDictionaryOpaque* CFMutableDictionaryRef;

CFTypeID CFDictionaryGetTypeID();

// CFDictionaryGetValue answers the value kept under `key` (a string, compared
// by its text), without a new reference; null when there is none.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
