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
//
// Compiling has no such budget in ICU, and its cost grows with the pattern:
// a case-insensitive set such as "(?i)[\S]" costs 0.7 to 0.8 ms per character
// of pattern here. A pattern longer than kPatternLengthLimit is therefore
// never compiled; every match against it answers LimitReached.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

enum class RegexMatchResult { Match, NoMatch, InvalidPattern, LimitReached };

// The step budget of one match, in ICU's time-limit units (each about ten
// thousand backtracking steps, of the order of 0.1 ms here). Ordinary patterns
// over any text a field holds finish far below it; a runaway one stops after
// some tens of milliseconds.
inline constexpr int32_t kPatternMatchTimeLimit = 100;

// The longest pattern that is compiled, in UTF-16 units. The costliest
// constructs found, case-insensitive sets of nearly every character such as
// "(?i)[\S]", "(?i)[\H]" or "(?i)[[:^s:]]" repeated, compile in 0.4 to 0.5 s
// at this length here; a pattern written by hand is far shorter.
inline constexpr int32_t kPatternLengthLimit = 600;

// CompiledPattern: a pattern compiled once, to be matched against any number
// of texts. It holds the compiled pattern only, never a text it was matched
// against. A pattern longer than kPatternLengthLimit is not compiled, and
// neither is one that ICU rejects; matching either answers at once.
class CompiledPattern {
 public:
  explicit CompiledPattern(const icu::UnicodeString& pattern);
  ~CompiledPattern();
  CompiledPattern(CompiledPattern&&) noexcept;
  CompiledPattern& operator=(CompiledPattern&&) noexcept;
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  // Whether the whole of `text` matches; see doesMatchRegStringExp.
  RegexMatchResult matchWhole(const icu::UnicodeString& text) const;

 private:
  std::unique_ptr<icu::RegexPattern> compiled_;
  // What every match answers when there is no compiled pattern.
  RegexMatchResult withoutPattern_ = RegexMatchResult::InvalidPattern;
};

// doesMatchRegStringExp answers whether the whole of `text` matches `pattern`
// (ICU syntax, no flags). The empty pattern is valid and matches only the empty
// text. InvalidPattern: ICU rejects the pattern. LimitReached: the pattern is
// longer than kPatternLengthLimit, or the match could not be decided within
// its budget, or ran out of backtracking memory or of memory.
RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const CompiledPattern& pattern);

// The same for a pattern compiled for this one test.
RegexMatchResult doesMatchRegStringExp(const icu::UnicodeString& text, const icu::UnicodeString& pattern);
