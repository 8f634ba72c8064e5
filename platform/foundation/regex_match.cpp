#include "foundation/regex_match.h"

#include <unicode/regex.h>

CompiledPattern::CompiledPattern(const icu::UnicodeString& pattern) {
  // A text that could not be made (out of memory) is no pattern of the page's.
  if (pattern.isBogus() || pattern.length() > kPatternLengthLimit) {
    withoutPattern_ = RegexMatchResult::LimitReached;
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  compiled_.reset(icu::RegexPattern::compile(pattern, 0, parseError, status));
  if (U_SUCCESS(status) && compiled_) return;
  compiled_.reset();
  // Running out of memory says nothing about the pattern: it must not count
  // as invalid, which would let text through.
  withoutPattern_ = status == U_MEMORY_ALLOCATION_ERROR || U_SUCCESS(status) ? RegexMatchResult::LimitReached
                                                                             : RegexMatchResult::InvalidPattern;
}

CompiledPattern::~CompiledPattern() = default;
CompiledPattern::CompiledPattern(CompiledPattern&&) noexcept = default;
CompiledPattern& CompiledPattern::operator=(CompiledPattern&&) noexcept = default;

RegexMatchResult CompiledPattern::matchWhole(const icu::UnicodeString& text) const {
  if (!compiled_) return withoutPattern_;
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to the text; it lives for this call only.
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(text, status));
  if (U_FAILURE(status) || !matcher) return RegexMatchResult::LimitReached;
  matcher->setTimeLimit(kPatternMatchTimeLimit, status);
  if (U_FAILURE(status)) return RegexMatchResult::LimitReached;
  UBool whole = matcher->matches(status);
  // The pattern compiled, so a failure here is the match itself giving up:
  // its step budget (U_REGEX_TIME_OUT), its backtracking stack
  // (U_REGEX_STACK_OVERFLOW) or memory. None of them decides the text.
  if (U_FAILURE(status)) return RegexMatchResult::LimitReached;
  return whole ? RegexMatchResult::Match : RegexMatchResult::NoMatch;
}

RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern) {
  return pattern.matchWhole(text);
}

RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const icu::UnicodeString& pattern) {
  return CompiledPattern(pattern).matchWhole(text);
}
