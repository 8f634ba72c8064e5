#include "foundation/regex_match.h"

#include <unicode/regex.h>

#include <utility>

#include "foundation/deadline_text.h"
#include "foundation/pattern_compile.h"

namespace {

// Called by ICU at each tick of its step count: false stops the match
// (U_REGEX_STOPPED_BY_CALLER). It stops runaway backtracking over a text
// short enough to be read without leaving a chunk.
UBool U_CALLCONV beforeDeadline(const void* context, int32_t /*steps*/) {
  return std::chrono::steady_clock::now() < *static_cast<const std::chrono::steady_clock::time_point*>(context);
}

}  // namespace

CompiledPattern::CompiledPattern(const icu::UnicodeString& pattern) {
  // A text that could not be made (out of memory) is no pattern of the page's.
  if (pattern.isBogus() || pattern.length() > kPatternLengthLimit) return;
  take(compileWithinBudget(pattern));
}

CompiledPattern CompiledPattern::builtIn(const icu::UnicodeString& pattern) {
  CompiledPattern built;
  built.take(compileHere(pattern));
  return built;
}

void CompiledPattern::take(PatternCompile&& compile) {
  if (compile.late) {
    withoutPattern_ = RegexMatchResult::LimitReached;
    return;
  }
  if (U_SUCCESS(compile.status) && compile.compiled) {
    compiled_ = std::move(compile.compiled);
    // ICU tells the count of capture groups through a matcher only.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(status));
    if (U_FAILURE(status) || !matcher || matcher->groupCount() > 0) longestText_ = kCaptureGroupTextLimit;
    return;
  }
  // Where ICU reports running out of memory, the compile has run out, which
  // says nothing about the pattern: it must not count as invalid, which would
  // let text through. ICU does not report every such failure (some leave a
  // pattern built from a partly made set), and this cannot tell those apart.
  withoutPattern_ = compile.status == U_MEMORY_ALLOCATION_ERROR || U_SUCCESS(compile.status)
                        ? RegexMatchResult::LimitReached
                        : RegexMatchResult::InvalidPattern;
}

CompiledPattern::~CompiledPattern() = default;
CompiledPattern::CompiledPattern(CompiledPattern&&) noexcept = default;
CompiledPattern& CompiledPattern::operator=(CompiledPattern&&) noexcept = default;

RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern) {
  if (!pattern.compiled_) return pattern.withoutPattern_;
  if (text.length() > pattern.longestText_) return RegexMatchResult::LimitReached;
  const std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kPatternMatchDeadline;
  // Declared before the matcher, so that it outlives the clones the matcher
  // makes of it.
  DeadlineText readable(text, deadline);
  if (readable.utext() == nullptr) return RegexMatchResult::LimitReached;
  UErrorCode status = U_ZERO_ERROR;
  UBool whole = false;
  {
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.compiled_->matcher(status));
    if (U_FAILURE(status) || !matcher) return RegexMatchResult::LimitReached;
    matcher->reset(readable.utext());
    matcher->setMatchCallback(beforeDeadline, &deadline, status);
    if (U_FAILURE(status)) return RegexMatchResult::LimitReached;
    whole = matcher->matches(status);
  }
  // The pattern compiled, so a failure here is the match itself giving up:
  // its deadline (U_REGEX_STOPPED_BY_CALLER), its backtracking stack
  // (U_REGEX_STACK_OVERFLOW) or memory. None of them decides the text, and
  // neither does an answer given over a text cut short by the deadline.
  if (U_FAILURE(status) || readable.deadlinePassed()) return RegexMatchResult::LimitReached;
  return whole ? RegexMatchResult::Match : RegexMatchResult::NoMatch;
}
