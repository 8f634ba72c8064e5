// Whole-text regular-expression test in ICU syntax, the platform's
// "SELF MATCHES pattern" predicate: the pattern must match the entire text
// (no implicit anchors needed). An invalid pattern is reported, not matched;
// each caller decides what "invalid" means for it.
//
// Patterns come from the page, and a careless one (such as "(a+)+b")
// backtracks exponentially with the length of the text. Every match therefore
// runs under a fixed budget of matcher steps and the matcher's own limit on
// its backtracking memory; a match that reaches either stops at once and
// answers LimitReached, which no caller may take as a pass.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>

enum class RegexMatchResult { Match, NoMatch, InvalidPattern, LimitReached };

// The step budget of one match, in ICU's time-limit units (each about ten
// thousand backtracking steps, of the order of 0.1 ms here). Ordinary patterns
// over any text a field holds finish far below it; a runaway one stops after
// some tens of milliseconds.
inline constexpr int32_t kPatternMatchTimeLimit = 100;

// doesMatchRegStringExp answers whether the whole of `text` matches `pattern`
// (ICU syntax, no flags). The empty pattern is valid and matches only the empty
// text. LimitReached: the pattern is valid but the match could not be decided
// within its budget, or ran out of backtracking memory.
RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const icu::UnicodeString& pattern);
