#include "foundation/regex_match.h"

#include <unicode/regex.h>

#include <algorithm>

#include "foundation/pattern_rescans.h"
#include "foundation/pattern_set_cost.h"
#include "foundation/regex_match_seam.h"

namespace {

bool countingCompiles = false;
long compilesCounted = 0;

// The clock's end of one match, for ICU's tick callback.
struct MatchDeadline {
  std::chrono::steady_clock::time_point end;
};

// Called by ICU at each tick of the step count: false stops the match
// (U_REGEX_STOPPED_BY_CALLER).
UBool U_CALLCONV beforeDeadline(const void* context, int32_t /*steps*/) {
  return std::chrono::steady_clock::now() < static_cast<const MatchDeadline*>(context)->end;
}

}  // namespace

CompiledPattern::CompiledPattern(const icu::UnicodeString& pattern) {
  // A text that could not be made (out of memory) is no pattern of the page's.
  if (pattern.isBogus() || pattern.length() > kPatternLengthLimit || patternSetCost(pattern) > kPatternSetCostLimit) {
    withoutPattern_ = RegexMatchResult::LimitReached;
    return;
  }
  const PatternRescans rescans = patternRescans(pattern);
  longestText_ = rescans.backReference        ? kBackReferenceTextLimit
                 : rescans.lookAroundOrAtomic ? kLookAroundTextLimit
                                              : INT32_MAX;
  if (rescans.wordBoundaries > 0) {
    longestText_ = std::min(longestText_, kWordBoundaryTextLimit / rescans.wordBoundaries);
  }
  if (countingCompiles) ++compilesCounted;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  compiled_.reset(icu::RegexPattern::compile(pattern, 0, parseError, status));
  if (U_SUCCESS(status) && compiled_) return;
  compiled_.reset();
  // Where ICU reports running out of memory, the compile has run out, which
  // says nothing about the pattern: it must not count as invalid, which would
  // let text through. ICU does not report every such failure (some leave a
  // pattern built from a partly made set), and this cannot tell those apart.
  withoutPattern_ = status == U_MEMORY_ALLOCATION_ERROR || U_SUCCESS(status) ? RegexMatchResult::LimitReached
                                                                             : RegexMatchResult::InvalidPattern;
}

CompiledPattern::~CompiledPattern() = default;
CompiledPattern::CompiledPattern(CompiledPattern&&) noexcept = default;
CompiledPattern& CompiledPattern::operator=(CompiledPattern&&) noexcept = default;

RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern) {
  if (!pattern.compiled_) return pattern.withoutPattern_;
  // Held back before ICU sees the text: over it, work between two of the
  // matcher's ticks grows past what the deadline can stop in time.
  if (text.length() > pattern.longestText_) return RegexMatchResult::LimitReached;
  const MatchDeadline deadline{std::chrono::steady_clock::now() + kPatternMatchDeadline};
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to the text; it lives for this call only.
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.compiled_->matcher(text, status));
  if (U_FAILURE(status) || !matcher) return RegexMatchResult::LimitReached;
  matcher->setTimeLimit(kPatternMatchTimeLimit, status);
  matcher->setMatchCallback(beforeDeadline, &deadline, status);
  if (U_FAILURE(status)) return RegexMatchResult::LimitReached;
  UBool whole = matcher->matches(status);
  // The pattern compiled, so a failure here is the match itself giving up:
  // its step budget (U_REGEX_TIME_OUT), its deadline
  // (U_REGEX_STOPPED_BY_CALLER), its backtracking stack
  // (U_REGEX_STACK_OVERFLOW) or memory. None of them decides the text.
  if (U_FAILURE(status)) return RegexMatchResult::LimitReached;
  return whole ? RegexMatchResult::Match : RegexMatchResult::NoMatch;
}

namespace regex_match_seam {

void startCountingCompiles() {
  countingCompiles = true;
  compilesCounted = 0;
}

long compilesSinceStart() { return compilesCounted; }

void stopCountingCompiles() {
  countingCompiles = false;
  compilesCounted = 0;
}

}  // namespace regex_match_seam
