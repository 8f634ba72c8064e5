#include "foundation/regex_match.h"

#include <unicode/regex.h>

#include <memory>

RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const icu::UnicodeString& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, parseError, status));
  if (U_FAILURE(status) || !compiled) return RegexMatchResult::InvalidPattern;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(text, status));
  if (U_FAILURE(status) || !matcher) return RegexMatchResult::InvalidPattern;
  matcher->setTimeLimit(kPatternMatchTimeLimit, status);
  if (U_FAILURE(status)) return RegexMatchResult::LimitReached;
  UBool whole = matcher->matches(status);
  // The pattern compiled, so a failure here is the match itself giving up:
  // its step budget (U_REGEX_TIME_OUT), its backtracking stack
  // (U_REGEX_STACK_OVERFLOW) or memory. None of them decides the text.
  if (U_FAILURE(status)) return RegexMatchResult::LimitReached;
  return whole ? RegexMatchResult::Match : RegexMatchResult::NoMatch;
}
