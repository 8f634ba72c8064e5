// What a pattern's text says about the flags it may turn on, read before ICU
// sees it.
#pragma once

#include <unicode/unistr.h>

// patternMayTurnOn answers whether `pattern` may turn on the inline flag
// `flag` (such as u'i' or u'x'): whether "(", "?" and `flag` occur in that
// order, whatever lies between. In free-spacing mode a flag group may hold
// spaces and comments ("( ?  i)"), so nothing nearer than that can be
// trusted; the answer may be yes where ICU turns nothing on, never no where it
// does.
bool patternMayTurnOn(const icu::UnicodeString& pattern, char16_t flag);
