#include "foundation/regex_match.h"

#include <gtest/gtest.h>

#include <string>

#include "support/hang_bound.h"

namespace {

using testing_support::kHangBoundMs;
using testing_support::millisecondsTaken;

using R = RegexMatchResult;

struct Case {
  const char* pattern;  // UTF-8
  const char* text;     // UTF-8
  R expected;
  const char* why;
};

const Case kCases[] = {
    {"[0-9]+", "123", R::Match, "digits only"},
    {"[0-9]+", "12a", R::NoMatch, "trailing letter: the whole text must match"},
    {"[0-9]+", "", R::NoMatch, "plus needs one digit"},
    {"[0-9]*", "", R::Match, "star accepts the empty text"},
    {"[0-9]+", "a12", R::NoMatch, "leading letter"},
    {"(", "", R::InvalidPattern, "lone opening parenthesis"},
    {"(", "abc", R::InvalidPattern, "invalid for any text"},
    {"[a-z", "a", R::InvalidPattern, "unclosed set"},
    {"", "", R::Match, "empty pattern matches the empty text"},
    {"", "a", R::NoMatch, "empty pattern matches nothing else"},
    // ICU-specific behaviour that other engines do not share.
    {"abc|abcd", "abcd", R::Match, "whole-text match tries every alternative"},
    {"a$", "a\n", R::NoMatch, "$ before a final newline does not make the newline part of the match"},
    {"a\\n?$", "a\n", R::Match, "the newline consumed explicitly"},
    {"\\p{L}+", "\xC3\xA9t\xC3\xA9", R::Match, "Unicode property classes"},
    {"[[a-z]--[aeiou]]+", "bcd", R::Match, "set difference"},
    {"[[a-z]--[aeiou]]+", "bad", R::NoMatch, "set difference excludes vowels"},
    {"a*+a", "aaa", R::NoMatch, "possessive quantifier gives nothing back"},
    {"\\d{3}", "\xD9\xA1\xD9\xA2\xD9\xA3", R::Match, "\\d covers non-ASCII decimal digits"},
    {"(?i)abc", "ABC", R::Match, "inline flags"},
    {"abc", "ABC", R::NoMatch, "no case folding without a flag"},
};

TEST(RegexMatch, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.why);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(c.text);
    const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(c.pattern);
    EXPECT_EQ(doesMatchRegStringExp(text, pattern), c.expected);
    // Compiled once and matched again: the same answer every time.
    const CompiledPattern compiled(pattern);
    for (int round = 0; round < 2; ++round) EXPECT_EQ(doesMatchRegStringExp(text, compiled), c.expected);
  }
}

TEST(RegexMatch, NonBmpTextCountsAsOneCharacter) {
  // U+1F600 is two UTF-16 units but one character for the pattern.
  EXPECT_EQ(doesMatchRegStringExp(icu::UnicodeString::fromUTF8("\xF0\x9F\x98\x80"), u"."), R::Match);
  EXPECT_EQ(doesMatchRegStringExp(icu::UnicodeString::fromUTF8("\xF0\x9F\x98\x80"), u".."), R::NoMatch);
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A pattern longer than the limit is never compiled: whatever it is, every
// test against it answers at once that it could not finish, never that it is
// invalid (which would let text through). Up to the limit, patterns compile
// and match as ever.
TEST(RegexMatch, PatternsBeyondTheLengthLimitAreNotCompiled) {
  const int limit = kPatternLengthLimit;
  const struct {
    std::string pattern;
    std::string text;
    R expected;
    const char* why;
  } cases[] = {
      {std::string(limit, 'a'), std::string(limit, 'a'), R::Match, "literal text at the limit"},
      {std::string(limit + 1, 'a'), std::string(limit + 1, 'a'), R::LimitReached, "one unit over the limit"},
      {std::string(limit + 1, '('), "", R::LimitReached, "invalid and over the limit: still not a pass"},
      {"(?i)" + repeated("[\\S]", (limit - 4) / 4), "A", R::NoMatch, "the costliest construct found, up to the limit"},
      // What pages were seen to set: each took seconds to compile.
      {repeated("(?i)[\\p{Any}--[a]]|", 999) + "(?i)[\\p{Any}--[a]]", "b", R::LimitReached,
       "a thousand case-insensitive set differences"},
      {repeated("a*", 200000), "a", R::LimitReached, "a* 200,000 times"},
      {"(?i)" + repeated("[\\H]", 40000), "b", R::LimitReached, "160 KB of case-insensitive sets"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(c.pattern);
    R outcome = R::InvalidPattern;
    // The one at the limit compiles in about half a second; the bound only
    // catches a compile that runs for seconds.
    EXPECT_LT(millisecondsTaken([&] { outcome = doesMatchRegStringExp(icu::UnicodeString::fromUTF8(c.text), pattern); }),
              4 * kHangBoundMs);
    EXPECT_EQ(outcome, c.expected);
  }
}

// Patterns that backtrack exponentially: without a budget each of these runs
// for seconds or far longer. A match that runs out is neither a match nor an
// invalid pattern, whatever the text would have given in the end.
TEST(RegexMatch, RunawayMatchesStopAtTheirBudget) {
  const std::string a28(28, 'a');
  const struct {
    const char* pattern;
    std::string text;
    const char* why;
  } cases[] = {
      {"(a+)+b", a28, "nested repeats that fail"},
      {"([a-zA-Z0-9!]+)+$x", "Passw0rd!Passw0rd!Passw0rd!x", "an end followed by x never matches"},
      {"(a+)+b|a+", a28, "the second alternative would match after the first one's search"},
      {"(?:(?:a?)*){30}b|a", "a", "one character is enough to run away"},
      {"(a|b)*", repeated("ab", 300000), "backtracking memory runs out first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.why);
    R outcome = R::Match;
    const double ms = millisecondsTaken([&] {
      outcome = doesMatchRegStringExp(icu::UnicodeString::fromUTF8(c.text), icu::UnicodeString::fromUTF8(c.pattern));
    });
    EXPECT_EQ(outcome, R::LimitReached);
    EXPECT_LT(ms, kHangBoundMs);
  }
}

// The budget leaves ordinary work alone: long texts under linear patterns, and
// the runaway shapes over texts short enough to decide.
TEST(RegexMatch, OrdinaryMatchesFinishWithinTheBudget) {
  const std::string digits(200000, '7');
  const struct {
    const char* pattern;
    std::string text;
    R expected;
    const char* why;
  } cases[] = {
      {"[0-9]+", digits, R::Match, "200000 digits"},
      {"[0-9]+", digits + "x", R::NoMatch, "200000 digits and a letter"},
      {"(([\\x20-\\x2F\\x3A-\\x40\\x5B-\\x60\\x7B-\\x7E])|([0-9])|([a-z])|([A-Z]))*", repeated("aZ9 ~", 200),
       R::Match, "a thousand characters of every class"},
      {"(a+)+b", "aaaaaaaaaaaab", R::Match, "nested repeats that match"},
      {"(a+)+b", "aaaaaaaaaaaa", R::NoMatch, "nested repeats that fail over a short text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(doesMatchRegStringExp(icu::UnicodeString::fromUTF8(c.text), icu::UnicodeString::fromUTF8(c.pattern)),
              c.expected);
  }
}

}  // namespace
