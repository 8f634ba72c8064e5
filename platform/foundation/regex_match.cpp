#include "foundation/regex_match.h"

#include <unicode/regex.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "foundation/deadline_text.h"
#include "foundation/match_deadline.h"
#include "foundation/pattern_compile.h"
#include "foundation/text_wipe.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often a caller that waits past the deadline looks at the processor
// time its worker has had.
constexpr std::chrono::milliseconds kRecheckEvery{2};

// Called by ICU at each tick of its step count: false stops the match
// (U_REGEX_STOPPED_BY_CALLER). It stops runaway backtracking over a text
// short enough to be read without leaving a chunk.
UBool U_CALLCONV beforeDeadline(const void* context, int32_t /*steps*/) {
  return !static_cast<MatchDeadline*>(const_cast<void*>(context))->passed();
}

// One match, on the worker's thread, against its deadline.
RegexMatchResult matchHere(const icu::RegexPattern& pattern, const icu::UnicodeString& text,
                           MatchDeadline& deadline) {
  // Declared before the matcher, so that it outlives the clones the matcher
  // makes of it.
  DeadlineText readable(text, deadline);
  if (readable.utext() == nullptr) return RegexMatchResult::LimitReached;
  UErrorCode status = U_ZERO_ERROR;
  UBool whole = false;
  {
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(status));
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

// One match handed to a worker: the compiled pattern (shared with the
// CompiledPattern, which may go first) and the caller's copy of the text,
// which the worker wipes as soon as the match has ended.
class MatchJob : public PatternJob {
 public:
  explicit MatchJob(std::shared_ptr<const icu::RegexPattern> pattern) : pattern_(std::move(pattern)) {}

  ns_string::WipedText text;
  RegexMatchResult result = RegexMatchResult::LimitReached;  // once ended

 private:
  void run() noexcept override {
    MatchDeadline deadline(kPatternMatchDeadline, &abandoned());
    result = matchHere(*pattern_, text.text(), deadline);
    text = ns_string::WipedText();  // the old value wiped first
  }

  const std::shared_ptr<const icu::RegexPattern> pattern_;
};

// Waits for `job` and answers for it. The caller waits while the worker is
// still within its deadline, counted as the worker counts it, in its
// processor time, and never past `callLimit` by the clock.
//
// Why both: the worker's deadline alone does not bound the wait, since ICU
// can work for hundreds of milliseconds between two of its checks; a wait by
// the clock alone would refuse ordinary rules whenever the machine keeps the
// worker from a processor for a while. So the caller waits until the match
// could first have spent its deadline, then looks every few milliseconds at
// the processor time the worker has had: once that reaches the deadline, the
// match is one the worker would refuse at its next check, and the caller
// stops waiting at once (an adversarial pattern is cut off some 20 ms after
// it started on an idle machine). An ordinary match needs microseconds of
// the processor, and gets all the time up to callLimit to be given them.
RegexMatchResult answerOf(MatchJob& job, Clock::time_point callLimit) {
  Clock::time_point until = std::min(callLimit, Clock::now() + kPatternMatchDeadline);
  for (;;) {
    if (job.waitUntil(until)) return job.result;
    const Clock::time_point now = Clock::now();
    if (now >= callLimit || job.processorTime() >= kPatternMatchDeadline) break;
    until = std::min(callLimit, now + kRecheckEvery);
  }
  // It may have ended meanwhile (and its worker's clock then counts the next
  // job).
  if (job.ended()) return job.result;
  job.abandon();
  return RegexMatchResult::LimitReached;
}

}  // namespace

struct CompiledPattern::State {
  std::mutex mutex;
  const icu::UnicodeString source;  // the page's pattern, for a compile started again
  std::shared_ptr<PatternCompile> compile;  // started, its outcome not taken yet
  std::shared_ptr<const icu::RegexPattern> compiled;
  std::optional<RegexMatchResult> lasting;  // what every test answers, when it is settled without ICU's pattern

  explicit State(const icu::UnicodeString& pattern) : source(pattern) {
    // A text that could not be made (out of memory) is no pattern of the
    // page's.
    if (source.isBogus() || source.length() > kPatternLengthLimit) lasting = RegexMatchResult::LimitReached;
  }

  // Takes what an ended compile left.
  void take(PatternCompile& ended) {
    if (U_SUCCESS(ended.status) && ended.compiled) {
      compiled = std::move(ended.compiled);
      return;
    }
    // Where ICU reports running out of memory, the compile has run out, which
    // says nothing about the pattern: it must not count as invalid, which
    // would let text through, and the next test compiles it again. ICU does
    // not report every such failure (some leave a pattern built from a partly
    // made set), and this cannot tell those apart.
    if (ended.status != U_MEMORY_ALLOCATION_ERROR && U_FAILURE(ended.status)) {
      lasting = RegexMatchResult::InvalidPattern;
    }
  }

  // The compiled pattern, once its compile has ended by `until`; otherwise
  // null, with what the test answers in `otherwise`.
  std::shared_ptr<const icu::RegexPattern> compiledBy(Clock::time_point until, RegexMatchResult& otherwise) {
    otherwise = RegexMatchResult::LimitReached;
    std::shared_ptr<PatternCompile> job;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (lasting) {
        otherwise = *lasting;
        return nullptr;
      }
      if (compiled) return compiled;
      // Not started yet, or not started at an earlier test (too many jobs
      // running), or out of memory last time: started now, if it can be.
      if (!compile) compile = startCompile(source);
      if (!compile) return nullptr;
      job = compile;
    }
    // Late: the compile runs on, and a later test waits for it again.
    if (!job->waitUntil(until)) return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (compile == job) {
      take(*job);
      compile.reset();
    }
    if (lasting) otherwise = *lasting;
    return compiled;
  }
};

CompiledPattern::CompiledPattern(const icu::UnicodeString& pattern) : state_(new (std::nothrow) State(pattern)) {}

CompiledPattern::~CompiledPattern() = default;
CompiledPattern::CompiledPattern(CompiledPattern&&) noexcept = default;
CompiledPattern& CompiledPattern::operator=(CompiledPattern&&) noexcept = default;

RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern) {
  if (!pattern.state_) return RegexMatchResult::LimitReached;  // no memory, or moved from
  const Clock::time_point start = Clock::now();
  const Clock::time_point callLimit = start + kPatternCallLimit;
  try {
    RegexMatchResult otherwise = RegexMatchResult::LimitReached;
    std::shared_ptr<const icu::RegexPattern> compiled =
        pattern.state_->compiledBy(std::min(callLimit, start + kPatternCompileBudget), otherwise);
    if (!compiled) return otherwise;
    if (text.isBogus() || text.length() > kPatternTextLimit) return RegexMatchResult::LimitReached;
    auto job = std::make_shared<MatchJob>(std::move(compiled));
    job->text.append(text);  // a copy of its own, in storage of its own
    if (job->text.length() != text.length()) return RegexMatchResult::LimitReached;  // no memory for it
    if (!startPatternJob(job)) return RegexMatchResult::LimitReached;
    return answerOf(*job, callLimit);
  } catch (...) {
    // Out of memory, or a lock that failed: nothing decided.
    return RegexMatchResult::LimitReached;
  }
}
