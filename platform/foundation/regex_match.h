// Whole-text regular-expression test in ICU syntax, the platform's
// "SELF MATCHES pattern" predicate: the pattern must match the entire text
// (no implicit anchors needed). An invalid pattern is reported, not matched;
// each caller decides what "invalid" means for it.
//
// Patterns come from the page, and a careless or hostile one costs time out
// of all proportion to its length, both to compile and to match. Every ICU
// call on a page's pattern runs on a pattern worker (pattern_worker.h); the
// caller hands over the pattern and its own wiped copy of the text, and waits
// for the answer within a bound by the clock, whatever ICU does:
// - it waits up to kPatternCompileBudget for the pattern's compile, and a
//   late compile is kept for a later call (pattern_compile.h);
// - it waits for the match while the worker is within its deadline
//   (kPatternMatchDeadline of processor time), and never past
//   kPatternCallLimit from the start of the call.
// The match itself reads the text through a DeadlineText (deadline_text.h),
// and ICU's tick callback checks the same deadline, so that a match left
// behind ends at its next check and frees its worker (up to 150 ms of one
// core later for the dearest found; kPatternMatchDeadline says which); the
// matcher's limit on its backtracking memory stays in force. A wait that ends without
// an answer, a text over kPatternTextLimit or a pattern over
// kPatternLengthLimit answers LimitReached, which no caller may take as a
// pass. What was refused for time is tried again at the next call: only
// ICU's own "invalid" and the length limit last.
#pragma once

#include <unicode/unistr.h>

#include <chrono>
#include <cstdint>
#include <memory>

enum class RegexMatchResult { Match, NoMatch, InvalidPattern, LimitReached };

// The deadline of one match, in processor time of the worker that matches
// (match_deadline.h). It is checked at every chunk of the text ICU reads and
// at every tick of ICU's step count (each ten thousand saved backtracking
// states). Work between two checks is not bounded by it: after each saved
// state it resumes, ICU runs the pattern on until it next reads a new chunk
// or saves a state, and some operations (\B, a back-reference to an empty
// group) do neither, up to about ten operations per unit of the pattern. The
// caller does not wait for such work: it stops waiting once the worker has
// had the processor for this long. The dearest found, an empty group, 14
// empty alternatives and back-references to the group up to the length
// limit, cost a call 20 to 25 ms here over a text of one letter, and the
// match left behind runs on for 100 to 150 ms of one core before a check
// stops it.
inline constexpr std::chrono::milliseconds kPatternMatchDeadline{20};

// The longest a caller waits, by the clock, for one test of a text against a
// page's pattern: the compile and the match together. A key or an output
// call tests at most one page pattern, so this bounds what a pattern adds to
// it. An ordinary match needs microseconds of processor time; the margin
// over kPatternMatchDeadline is for a machine so busy that the worker waits
// for a processor (see answerOf in the .cpp).
inline constexpr std::chrono::milliseconds kPatternCallLimit{80};

// The longest text, in UTF-16 units, matched against any page pattern; a
// match over a longer text answers LimitReached at once. Work between two
// checks grows with the text for some patterns (295 \B after a loop that
// saves a state per letter: 30 to 55 ms of one core over 5,000 letters, 450 ms
// over 30,000), so the limit bounds what a match left behind can cost its
// worker. A password is some tens of units long.
inline constexpr int32_t kPatternTextLimit = 5000;

// The longest pattern that is compiled, in UTF-16 units; a pattern written by
// hand is far shorter. It bounds what a late compile, left to finish on its
// own, can still cost: the dearest found within it take 0.15 to 1.9 s.
inline constexpr int32_t kPatternLengthLimit = 600;

// CompiledPattern: a page's pattern, compiled on a worker at its first test
// and kept, to be matched against any number of texts with
// doesMatchRegStringExp. It holds the pattern and its compiled form, never a
// text it was matched against. A compile that is late, or that could not be
// started (too many jobs running) or ran out of memory, is waited for or
// started again at the next test. One object may be tested from several
// threads.
class CompiledPattern {
 public:
  explicit CompiledPattern(const icu::UnicodeString& pattern);
  ~CompiledPattern();
  CompiledPattern(CompiledPattern&&) noexcept;
  CompiledPattern& operator=(CompiledPattern&&) noexcept;
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

 private:
  struct State;  // the pattern, its compile and what it left

  friend RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern);

  std::unique_ptr<State> state_;
};

// doesMatchRegStringExp answers whether the whole of `text` matches `pattern`
// (ICU syntax, no flags), within kPatternCallLimit by the clock. The empty
// pattern is valid and matches only the empty text. InvalidPattern: ICU
// rejects the pattern. LimitReached: the pattern is over the length limit, or
// its compile has not ended within the budget (or could not be started now),
// or ICU ran out of memory compiling it, or the text is over
// kPatternTextLimit, or the match could not be started now (too many jobs
// running), or could not be decided by its deadline or the caller's limit,
// or ran out of backtracking memory or of memory.
RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern);
