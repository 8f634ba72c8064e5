// Whole-text regular-expression test in ICU syntax, the platform's
// "SELF MATCHES pattern" predicate: the pattern must match the entire text
// (no implicit anchors needed). An invalid pattern is reported, not matched;
// each caller decides what "invalid" means for it.
//
// Patterns come from the page, and a careless or hostile one costs time out
// of all proportion to its length, both to compile and to match. Both are
// bounded by the clock alone, whatever the pattern says:
// - a page's pattern is compiled on a thread of its own, waited for up to
//   kPatternCompileBudget (pattern_compile.h); a late compile is given up;
// - a match reads the text through a DeadlineText (deadline_text.h), which
//   stops handing ICU any text at kPatternMatchDeadline, and ICU's own tick
//   callback checks the same deadline;
// and the matcher's limit on its backtracking memory stays in force. One
// kind of work escapes both checks (see kCaptureGroupTextLimit), and the text
// matched against a pattern that may do it is limited. A pattern given up, a
// text over that limit or a match stopped answers LimitReached, which no
// caller may take as a pass.
#pragma once

#include <unicode/unistr.h>

#include <chrono>
#include <cstdint>
#include <memory>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

struct PatternCompile;

enum class RegexMatchResult { Match, NoMatch, InvalidPattern, LimitReached };

// The deadline of one match by the steady clock. It is checked at every
// chunk of the text ICU reads and at every tick of ICU's step count (each ten
// thousand saved backtracking states), so that no work between two checks
// grows with the text: every runaway match found, over texts of 30,000
// units (up to 100,000 for some), stops within 20 to 30 ms here, where they
// took up to 2.3 s before (regex_match_test.cpp holds the dearest).
inline constexpr std::chrono::milliseconds kPatternMatchDeadline{20};

// The longest text, in UTF-16 units, matched against a pattern with capture
// groups (ICU's count of them, from the compiled pattern; no reading of the
// pattern's text); a match over a longer text answers LimitReached at once.
// When a match backtracks, ICU resumes each saved state and runs the pattern
// on from it, and a back-reference to an empty group succeeds without reading
// the text or saving a state: neither check sees it. A run of them after a
// loop that saves a state per character (such as "(?i)(?:a|b)*()" followed by
// 280 times "\1") costs the text's length times their number, whatever the
// deadline: 0.15 to 0.24 s over 30,000 units, 50 ms over 10,000, 25 to 32 ms
// at this limit. Without capture groups, the dearest such run found (empty
// atomic groups) took 30 ms over 30,000 units and 80 ms over 100,000. A
// password is some tens of units long.
inline constexpr int32_t kCaptureGroupTextLimit = 5000;

// The longest pattern that is compiled, in UTF-16 units; a pattern written by
// hand is far shorter. It bounds what a late compile, left to finish on its
// own, can still cost: the dearest found within it take 0.3 to 1.9 s.
inline constexpr int32_t kPatternLengthLimit = 600;

// CompiledPattern: a pattern compiled once, to be matched against any number
// of texts with doesMatchRegStringExp. It holds the compiled pattern only,
// never a text it was matched against. A pattern over the length limit is not
// compiled, and neither is one whose compile is late or one that ICU rejects;
// matching any of them answers at once.
class CompiledPattern {
 public:
  // A page's pattern, compiled within kPatternCompileBudget.
  explicit CompiledPattern(const icu::UnicodeString& pattern);
  // One of the program's own fixed patterns, compiled on the calling thread
  // without a budget: it is cheap, and a busy machine must not make it late.
  static CompiledPattern builtIn(const icu::UnicodeString& pattern);

  ~CompiledPattern();
  CompiledPattern(CompiledPattern&&) noexcept;
  CompiledPattern& operator=(CompiledPattern&&) noexcept;
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

 private:
  CompiledPattern() = default;
  void take(PatternCompile&& compile);

  friend RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern);

  std::unique_ptr<icu::RegexPattern> compiled_;
  // The longest text, in UTF-16 units, a match is tried on (see
  // kCaptureGroupTextLimit).
  int32_t longestText_ = INT32_MAX;
  // What every match answers when there is no compiled pattern.
  RegexMatchResult withoutPattern_ = RegexMatchResult::LimitReached;
};

// doesMatchRegStringExp answers whether the whole of `text` matches `pattern`
// (ICU syntax, no flags). The empty pattern is valid and matches only the empty
// text. InvalidPattern: ICU rejects the pattern. LimitReached: the pattern is
// over the length limit, or its compile was late or not started (too many
// running), or ICU ran out of memory compiling it and said so, or it has
// capture groups and the text is over kCaptureGroupTextLimit, or the match
// could not be decided by its deadline, or ran out of backtracking memory or
// of memory.
RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern);
