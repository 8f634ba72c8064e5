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
  UBool whole = matcher->matches(status);
  if (U_FAILURE(status)) return RegexMatchResult::InvalidPattern;
  return whole ? RegexMatchResult::Match : RegexMatchResult::NoMatch;
}
