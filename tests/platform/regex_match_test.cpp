#include "foundation/regex_match.h"

#include <gtest/gtest.h>

#include <string>

#include "support/hang_bound.h"

namespace {

using testing_support::kHangBoundMs;
using testing_support::millisecondsTaken;

using R = RegexMatchResult;

// The test of a pattern compiled for this one call.
R matchOf(const icu::UnicodeString& text, const icu::UnicodeString& pattern) {
  return doesMatchRegStringExp(text, CompiledPattern(pattern));
}

R matchOf(const std::string& utf8Text, const std::string& utf8Pattern) {
  return matchOf(icu::UnicodeString::fromUTF8(utf8Text), icu::UnicodeString::fromUTF8(utf8Pattern));
}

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
    EXPECT_EQ(matchOf(text, pattern), c.expected);
    // Compiled once and matched again: the same answer every time.
    const CompiledPattern compiled(pattern);
    for (int round = 0; round < 2; ++round) EXPECT_EQ(doesMatchRegStringExp(text, compiled), c.expected);
  }
}

TEST(RegexMatch, NonBmpTextCountsAsOneCharacter) {
  // U+1F600 is two UTF-16 units but one character for the pattern.
  EXPECT_EQ(matchOf(std::string("\xF0\x9F\x98\x80"), "."), R::Match);
  EXPECT_EQ(matchOf(std::string("\xF0\x9F\x98\x80"), ".."), R::NoMatch);
}

// A pattern, a text and what testing the one against the other answers.
struct PatternCase {
  std::string pattern;
  std::string text;
  R expected;
  const char* why;
};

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
  const PatternCase cases[] = {
      {std::string(limit, 'a'), std::string(limit, 'a'), R::Match, "literal text at the limit"},
      {std::string(limit + 1, 'a'), std::string(limit + 1, 'a'), R::LimitReached, "one unit over the limit"},
      {std::string(limit + 1, '('), "", R::LimitReached, "invalid and over the limit: still not a pass"},
      {"(?i)" + repeated("[\\S]", (limit - 4) / 4), "A", R::LimitReached,
       "case-insensitive sets up to the length limit: over the set cost limit"},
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
    EXPECT_LT(millisecondsTaken([&] { outcome = matchOf(icu::UnicodeString::fromUTF8(c.text), pattern); }),
              kHangBoundMs);
    EXPECT_EQ(outcome, c.expected);
  }
}

// Within the length limit, what a compile costs is its sets: a pattern whose
// sets cost more than the limit is never compiled, and every test against it
// answers at once that it could not finish. Each of these took from a tenth of
// a second to a second to compile.
TEST(RegexMatch, PatternsOverTheSetCostLimitAreNotCompiled) {
  const std::string nested = "[[[[[[[[[[\\S]]]]]]]]]]";
  const struct {
    std::string pattern;
    const char* why;
  } cases[] = {
      {"(?i)" + repeated(nested, 5), "case-insensitive nested sets, 5 times"},
      {"(?i)" + repeated(nested, 27), "the same, 27 times"},
      {"(?i)" + repeated("\\p{Any}", 80), "any character under case-insensitivity, 80 times"},
      {"(?i)" + repeated("[[[[[[\\H]]]]]]", 42), "nested sets of non-spaces, 42 times"},
      {"(?i)" + repeated("[\\p{Any}--[a]]", 40), "a set difference, 40 times"},
      {"(?i)" + repeated("[\\p{Any}&&[\\S]]", 36), "a set intersection, 36 times"},
      {"(?i)" + repeated("[[:^alpha:]]", 49), "a POSIX-like class, 49 times"},
      {repeated("\\p{RGI_Emoji}", 46), "emoji sequences, built as strings without case-insensitivity"},
      {"(?x)" + repeated("[ :RGI_Emoji: ]", 39), "the same property spelled with spaces"},
      {"(?i)" + repeated("[a]", static_cast<int>(kPatternSetCostLimit) + 1), "small sets, one over the limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_LE(c.pattern.size(), static_cast<std::size_t>(kPatternLengthLimit));
    R outcome = R::Match;
    EXPECT_LT(millisecondsTaken([&] { outcome = matchOf("a", c.pattern); }), kHangBoundMs);
    EXPECT_EQ(outcome, R::LimitReached);
  }
}

// Patterns written by hand stay well within the set cost limit and match as
// ever.
TEST(RegexMatch, OrdinaryPatternsAreWithinTheSetCostLimit) {
  const std::string rule = "(?i)^(?=.*[a-z])(?=.*[0-9])(?=.*[!@#$%^&*()_+=-])[a-z0-9!@#$%^&*()_+=-]{8,20}$";
  std::string words = "(?:";
  while (words.size() < 380) words += "alpha|bravo|charlie|delta|echo|foxtrot|golf|";
  words += "[0-9])+";
  const int atTheLimit = static_cast<int>(kPatternSetCostLimit);
  const PatternCase cases[] = {
      {rule, "Abcd123!", R::Match, "a password rule"},
      {rule, "abcdefgh", R::NoMatch, "a password rule, no digit or symbol"},
      {words, "bravo7golf", R::Match, "some 400 characters of literal alternatives and one class"},
      {"(?i)" + repeated("[a-c][x-z]", 10), repeated("Bx", 10), R::Match, "20 small classes under case-insensitivity"},
      {"(?i)" + repeated("[a]", atTheLimit), std::string(atTheLimit, 'A'), R::Match, "small sets up to the limit"},
      {repeated("[\\S]", 150), std::string(150, 'x'), R::Match, "sets up to the length limit without case folding"},
      {repeated("\\p{L}", 6), "abcdef", R::Match, "six properties"},
      {"[0-9]{2}:[0-9]{2}", "12:34", R::Match, "a time of day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(matchOf(c.text, c.pattern), c.expected);
  }
}

// Patterns that backtrack exponentially: without a budget each of these runs
// for seconds or far longer. A match that runs out is neither a match nor an
// invalid pattern, whatever the text would have given in the end.
TEST(RegexMatch, RunawayMatchesStopAtTheirBudget) {
  const std::string a28(28, 'a');
  const std::string a1000(1000, 'a');
  const struct {
    std::string pattern;
    std::string text;
    const char* why;
  } cases[] = {
      {"(a+)+b", a28, "nested repeats that fail"},
      {"([a-zA-Z0-9!]+)+$x", "Passw0rd!Passw0rd!Passw0rd!x", "an end followed by x never matches"},
      {"(a+)+b|a+", a28, "the second alternative would match after the first one's search"},
      {"(?:(?:a?)*){30}b|a", "a", "one character is enough to run away"},
      {"(a|b)*", repeated("ab", 300000), "backtracking memory runs out first"},
      // Few saved states but long work between them, growing with the text:
      // the step budget alone let each of these run for a second.
      {"(?i)(a+)(?:(?=\\1\\1\\1\\1\\1\\1\\1\\1)a|a)*b", a1000, "eight case-insensitive back-references"},
      {"(?i)(a+)(?:(?=\\1\\1)a|a)*b", a1000, "two case-insensitive back-references"},
      {"(?i)(a{1,50})(?:(?=\\1\\1)a|a)*b", a1000, "back-references of at most 50 letters"},
      {"(?:(?<=(?i:\\Q" + std::string(50, 'a') + "\\E))a|a)*b", a1000, "a quoted literal behind each letter"},
      {"(?i)(a*)" + repeated("(?=\\1)", 98) + "b", a1000, "a hundred look-aheads at a back-reference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " / " + c.why);
    R outcome = R::Match;
    const double ms = millisecondsTaken([&] { outcome = matchOf(c.text, c.pattern); });
    EXPECT_EQ(outcome, R::LimitReached);
    EXPECT_LT(ms, kHangBoundMs);
  }
}

// A back-reference, a look-around, an atomic group or a word-boundary test
// reads the text again without saving a backtracking state, so the deadline,
// checked only at the matcher's ticks, cannot stop such a match over a long
// text in time: each of the runaway cases here took from a third of a second
// to seconds. Each such pattern is matched only over a text up to its limit,
// in UTF-16 units (for word-boundary tests, the limit divided by their
// number); over it the match answers at once that it could not finish. Up to
// the limit, it decides as ever.
TEST(RegexMatch, PatternsThatReReadTheTextAreMatchedUpToTheirTextLimit) {
  const int refs = kBackReferenceTextLimit;
  const int looks = kLookAroundTextLimit;
  const int bounds = kWordBoundaryTextLimit;
  const std::string ffi = "\xEF\xAC\x83";          // U+FB03, folded to three letters
  const std::string deseret = "\xF0\x90\x90\x80";  // U+10400, two units
  const std::string zwsp = "\xE2\x80\x8B";         // U+200B, a format character
  const std::string acute = "\xCC\x81";            // U+0301, a combining mark
  const std::string anyGroup = "(?i)([\\s\\S]*)";
  const PatternCase cases[] = {
      {"([a-z])\\1*", std::string(refs, 'a'), R::Match, "a back-reference at the limit"},
      {"([a-z])\\1*", std::string(refs + 1, 'a'), R::LimitReached, "one letter over it"},
      {"([\\s\\S])\\1*", repeated(deseret, refs / 2), R::Match, "the limit counts units: half as many characters"},
      {"([\\s\\S])\\1*", repeated(deseret, refs / 2 + 1), R::LimitReached, "one character over, two units"},
      {"(?<n>[a-z])\\k<n>*", std::string(refs + 1, 'a'), R::LimitReached, "a named back-reference"},
      {"(a+)\\1", "aaaa", R::Match, "a short text decides"},
      {"(a+)\\1", "aaa", R::NoMatch, "a short text decides, either way"},
      {"(?i)(a*)" + repeated("\\1", 100) + "b", std::string(refs, 'a'), R::NoMatch,
       "a back-reference repeated a hundred times, at the limit"},
      {"(?i)(a*)" + repeated("\\1", 100) + "b", std::string(30000, 'a'), R::LimitReached,
       "the same over thirty thousand letters: four seconds before"},
      {anyGroup + repeated("(?=\\1)", 96) + "b", repeated(ffi, 10000), R::LimitReached,
       "96 case-insensitive look-aheads at a back-reference"},
      {anyGroup + "(?:(?=\\1)){1000000}b", repeated(ffi, 10000), R::LimitReached,
       "one in a repeat counted a million times"},
      {anyGroup + "(?:" + repeated("(?=\\1\\1\\1\\1\\1)", 40) + "){1000000}b", repeated(ffi, 1000), R::LimitReached,
       "the dearest found: 130 ms over a thousand units"},
      {"(?=.*[0-9]).*", "1" + std::string(looks - 1, 'a'), R::Match, "a look-ahead at its limit"},
      {"(?=.*[0-9]).*", "1" + std::string(looks, 'a'), R::LimitReached, "one letter over it"},
      {"(?>a*)", std::string(looks + 1, 'a'), R::LimitReached, "an atomic group"},
      {"(?:(?>" + repeated("(?=[^c]*)", 64) + "[\\s\\S])|a)*c", repeated(ffi, 30000), R::LimitReached,
       "64 look-aheads at a scan in an atomic group, repeated"},
      {"(?:a(?=[^c]*$))*b", std::string(100000, 'a'), R::LimitReached, "a scan in a repeated look-ahead"},
      {"(?:" + repeated("(?=[\\w]*)", 60) + "[\\s\\S])*c", repeated(ffi, 30000), R::LimitReached,
       "the dearest found: scans of word characters, 1.3 s over thirty thousand units"},
      // Word-boundary tests: the limit shrinks as they are more.
      {"\\b[a-z]+\\b", std::string(bounds / 2, 'a'), R::Match, "two tests, at half the limit"},
      {"\\b[a-z]+\\b", std::string(bounds / 2 + 1, 'a'), R::LimitReached, "one letter over it"},
      {"(?:" + repeated("\\B", 280) + "[\\s\\S]|[\\s\\S])*c", repeated(zwsp, 100), R::LimitReached,
       "280 tests over a hundred format characters: 0.4 s before"},
      {"[\\s\\S]*(?:\\B){1000000}c", repeated(acute, 30000), R::LimitReached,
       "one test repeated at the end of combining marks"},
      // Without any of them, nothing changes over any length.
      {"(?i)([a-z])+", std::string(30000, 'a'), R::Match, "a group, no back-reference"},
      {"[a=!>]+", std::string(30000, '='), R::Match, "the signs of a look-around, in a set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    R outcome = R::InvalidPattern;
    EXPECT_LT(millisecondsTaken([&] { outcome = matchOf(c.text, c.pattern); }), kHangBoundMs);
    EXPECT_EQ(outcome, c.expected);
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
    EXPECT_EQ(matchOf(c.text, c.pattern), c.expected);
  }
}

}  // namespace
