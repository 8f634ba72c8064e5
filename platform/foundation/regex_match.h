// Whole-text regular-expression test in ICU syntax, the platform's
// "SELF MATCHES pattern" predicate: the pattern must match the entire text
// (no implicit anchors needed). An invalid pattern is reported, not matched;
// each caller decides what "invalid" means for it.
//
// Patterns come from the page, and a careless one (such as "(a+)+b")
// backtracks exponentially with the length of the text. Every match therefore
// runs under a budget of matcher steps, a deadline by the clock and the
// matcher's own limit on its backtracking memory; a match that reaches any of
// them stops and answers LimitReached, which no caller may take as a pass.
//
// Compiling has no such guard in ICU, and its cost is not the pattern's length
// but its set constructs (see pattern_set_cost.h). A pattern longer than
// kPatternLengthLimit, or whose set constructs cost more than
// kPatternSetCostLimit, is therefore never compiled; every match against it
// answers LimitReached. A pattern that may hold a back-reference, a
// look-around or an atomic group is matched only against a text up to
// kBackReferenceTextLimit or kLookAroundTextLimit long, and one with
// word-boundary tests only against a text whose length times their number is
// at most kWordBoundaryTextLimit; over a longer text, the match answers
// LimitReached before it starts.
#pragma once

#include <unicode/unistr.h>

#include <chrono>
#include <cstdint>
#include <memory>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

enum class RegexMatchResult { Match, NoMatch, InvalidPattern, LimitReached };

// The step budget of one match, in ICU's time-limit units (each ten thousand
// saved backtracking states, of the order of 0.1 ms here for a simple
// pattern). Ordinary patterns over any text a field holds finish far below it.
// It counts states, not the work between them: the deadline below stops a
// match at the next tick, and the text limits below keep that work short.
inline constexpr int32_t kPatternMatchTimeLimit = 100;

// The deadline of one match by the steady clock. ICU checks it at each tick of
// the step count, so work done between two ticks runs on past it. That work
// grows with the text only where a construct reads the text without saving
// states for it (see pattern_rescans.h), and the limits below bound the
// text such a pattern is matched against; every other runaway pattern found
// stops within 20 to 24 ms here over any length.
inline constexpr std::chrono::milliseconds kPatternMatchDeadline{20};

// The longest text, in UTF-16 units, matched against a pattern that may hold
// a back-reference; a match over a longer text answers LimitReached at once.
// The dearest found at this length (forty case-insensitive look-aheads at
// five back-references each, in a repeat counted a million times, over
// "\uFB03", which folds to three letters) ends within about 70 ms here, up to
// 100 ms in busier runs; over a thousand units it took 130 ms. Over longer
// texts a back-reference repeated a hundred times took half a second over ten
// thousand letters and four seconds over thirty thousand, all before a single
// tick. An ordinary password is some tens of units long.
inline constexpr int32_t kBackReferenceTextLimit = 500;

// The longest text, in UTF-16 units, matched against a pattern that may hold
// a look-around or an atomic group (and no back-reference); a match over a
// longer text answers LimitReached at once. The dearest found grows by about
// 40 ms a thousand units (sixty look-aheads at a scan of word characters,
// [\w]*, repeated, over "\uFB03"): at this length it ends within about 85 ms
// here, up to 95 ms in busier runs; it took 0.2 s over five thousand units
// and 1.3 s over thirty thousand. A password rule with its look-aheads
// decides as ever over texts far longer than a password.
inline constexpr int32_t kLookAroundTextLimit = 2000;

// The longest text, in UTF-16 units, times the word-boundary tests (\b, \B)
// a pattern may hold: a pattern with n of them is matched only over a text of
// up to kWordBoundaryTextLimit / n units, and over a longer one answers
// LimitReached at once. The dearest found at the limit (280 tests repeated a
// million times after a scan, or one test so repeated, over U+200B, a format
// character, or U+0301, a combining mark) ends within about 40 to 70 ms here,
// up to 90 ms in busier runs, and grows with both: 0.14 s at twice the limit.
// Without it, 280 tests in a repeated alternative took 0.2 to 0.4 s over a
// hundred such characters and 2 to 3.4 s over a thousand. A pattern with a
// test or two at the ends of its words is matched over texts far longer than
// a password.
inline constexpr int32_t kWordBoundaryTextLimit = 1000;

// The longest pattern that is compiled, in UTF-16 units; a pattern written by
// hand is far shorter.
inline constexpr int32_t kPatternLengthLimit = 600;

// The most a pattern's set constructs may cost (patternSetCost) for it to be
// compiled. The dearest patterns found within both limits (24 nested or
// repeated case-insensitive sets of nearly every character, six emoji
// sequence properties) compile in 60 to 75 ms here; before this limit, some
// took 0.15 to 0.8 s within the length limit (up to 1.5 s in busier runs). A
// password rule with a few classes costs 4, and sets without
// case-insensitivity cost nothing.
inline constexpr int64_t kPatternSetCostLimit = 24;

// CompiledPattern: a pattern compiled once, to be matched against any number
// of texts with doesMatchRegStringExp. It holds the compiled pattern only,
// never a text it was matched against. A pattern over either limit is not
// compiled, and neither is one that ICU rejects; matching either answers at
// once.
class CompiledPattern {
 public:
  explicit CompiledPattern(const icu::UnicodeString& pattern);
  ~CompiledPattern();
  CompiledPattern(CompiledPattern&&) noexcept;
  CompiledPattern& operator=(CompiledPattern&&) noexcept;
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

 private:
  friend RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern);

  std::unique_ptr<icu::RegexPattern> compiled_;
  // The longest text, in UTF-16 units, a match is tried on (see
  // kBackReferenceTextLimit, kLookAroundTextLimit and kWordBoundaryTextLimit).
  int32_t longestText_ = INT32_MAX;
  // What every match answers when there is no compiled pattern.
  RegexMatchResult withoutPattern_ = RegexMatchResult::InvalidPattern;
};

// doesMatchRegStringExp answers whether the whole of `text` matches `pattern`
// (ICU syntax, no flags). The empty pattern is valid and matches only the empty
// text. InvalidPattern: ICU rejects the pattern. LimitReached: the pattern is
// over the length or set-cost limit, or ICU ran out of memory compiling it and
// said so, or the text is longer than the pattern's text limit, or the match
// could not be decided within its step budget or its deadline, or ran out of
// backtracking memory or of memory.
RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern);
