// The platform's CoreFoundation locales.
#pragma once

#include "corefoundation/cf_base.h"
#include "corefoundation/cf_string.h"

typedef const struct CFLocaleOpaque* CFLocaleRef;

// CFLocaleCreate makes the locale named by a BCP 47 or ICU identifier such as
// "en-US" or "en_US"; null for a null identifier. The caller owns it.
CFLocaleRef CFLocaleCreate(CFAllocatorRef allocator, CFStringRef localeIdentifier);
