// Whole-text regular-expression test in ICU syntax, the platform's
// "SELF MATCHES pattern" predicate: the pattern must match the entire text
// (no implicit anchors needed). An invalid pattern is reported, not matched;
// each caller decides what "invalid" means for it.
#pragma once

#include <unicode/unistr.h>

enum class RegexMatchResult { Match, NoMatch, InvalidPattern };

// doesMatchRegStringExp answers whether the whole of `text` matches `pattern`
// (ICU syntax, no flags). The empty pattern is valid and matches only the empty
// text.
RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const icu::UnicodeString& pattern);
