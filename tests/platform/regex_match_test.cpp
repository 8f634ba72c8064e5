#include "foundation/regex_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/pattern_compile.h"
#include "foundation/pattern_worker.h"
#include "foundation/pattern_worker_seam.h"
#include "support/hang_bound.h"
#include "support/password_rules.h"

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

// Leaves no job running and no test control on after a test.
class LateJobs : public testing::Test {
 protected:
  void TearDown() override {
    pattern_worker_seam::delayCompiles(std::chrono::milliseconds(0));
    pattern_worker_seam::sleepInsideMatches(std::chrono::milliseconds(0));
    EXPECT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
    pattern_worker_seam::stopCountingCompiles();
  }
};

// Within the length limit, a compile can still take a second: each of these
// took from 0.15 to 1.9 s to compile, whatever a reading of its text would
// say of it (\Q\E and \c\ hide what follows from such a reading). The wait
// for it ends at the budget, and the test answers that it could not finish.
TEST_F(LateJobs, DearCompilesAreWaitedForUpToTheBudget) {
  const std::string nested = "[[[[[[[[[[\\S]]]]]]]]]]";
  const struct {
    std::string pattern;
    const char* why;
  } cases[] = {
      {"(?i)" + repeated("\\c\\\\p{RGI_Emoji}", 36), "emoji sequences after \\c\\, under case-insensitivity"},
      {repeated("[\\Q\\E:RGI_Emoji:]", 35), "emoji sequences behind an empty quote"},
      {"(?i)[" + repeated("\\c\\[", 80) + "\\S" + std::string(81, ']'), "nested sets after \\c\\"},
      {"(?i)" + repeated(nested, 27), "case-insensitive nested sets, 27 times"},
      {"(?i)" + repeated("\\p{Any}", 80), "any character under case-insensitivity, 80 times"},
      {repeated("\\p{RGI_Emoji}", 46), "emoji sequences"},
      {"(?x)" + repeated("[ :RGI_Emoji: ]", 39), "the same property spelled with spaces"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_LE(c.pattern.size(), static_cast<std::size_t>(kPatternLengthLimit));
    R outcome = R::Match;
    EXPECT_LT(millisecondsTaken([&] { outcome = matchOf("a", c.pattern); }), kHangBoundMs);
    EXPECT_EQ(outcome, R::LimitReached);
    // One at a time, so that each is late rather than refused.
    ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
  }
}

// A late compile is kept: each test waits for it up to the budget and holds
// the text back meanwhile, and the first test after it has ended uses what it
// built, without a second compile.
TEST_F(LateJobs, ALateCompileIsUsedOnceItEnds) {
  ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
  pattern_worker_seam::startCountingCompiles();
  pattern_worker_seam::delayCompiles(kPatternCompileBudget * 4);
  const CompiledPattern pattern(u"[a-z]+");
  int refused = 0;
  R outcome = R::LimitReached;
  const double ms = millisecondsTaken([&] {
    while ((outcome = doesMatchRegStringExp(u"abc", pattern)) == R::LimitReached) ++refused;
  });
  EXPECT_EQ(outcome, R::Match);
  EXPECT_GE(refused, 1) << "the first test finds the compile late";
  EXPECT_LE(refused, 4) << "each test waits for it up to the budget";
  EXPECT_LT(ms, kHangBoundMs);
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), 1);
  EXPECT_EQ(doesMatchRegStringExp(u"ab1", pattern), R::NoMatch);
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), 1);
}

// No more than kPatternJobsLimit jobs run at once: past it, a test answers at
// once without starting a compile, and the pattern is compiled at a later
// test, once there is room. The late ones are used once they end, and only
// ICU's "invalid" lasts.
TEST_F(LateJobs, APatternRefusedAtTheCapIsCompiledAtALaterTest) {
  ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
  pattern_worker_seam::startCountingCompiles();
  pattern_worker_seam::delayCompiles(std::chrono::seconds(1));
  std::vector<CompiledPattern> late;
  for (int i = 0; i < kPatternJobsLimit; ++i) {
    late.emplace_back(u"[a-z]+");
    double ms = millisecondsTaken([&] { EXPECT_EQ(doesMatchRegStringExp(u"abc", late.back()), R::LimitReached); });
    EXPECT_GE(ms, kPatternCompileBudget.count() * 0.9);
    EXPECT_LT(ms, kHangBoundMs);
  }
  EXPECT_EQ(pattern_worker_seam::jobsRunning(), kPatternJobsLimit);
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), kPatternJobsLimit);

  const CompiledPattern refused(u"[a-z]+");
  const CompiledPattern invalid(u"(");
  for (const CompiledPattern* pattern : {&refused, &invalid}) {
    R outcome = R::Match;
    EXPECT_LT(millisecondsTaken([&] { outcome = doesMatchRegStringExp(u"abc", *pattern); }),
              kPatternCompileBudget.count());
    EXPECT_EQ(outcome, R::LimitReached);
  }
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), kPatternJobsLimit) << "no compile started";

  pattern_worker_seam::delayCompiles(std::chrono::milliseconds(0));
  ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(60)));
  EXPECT_EQ(doesMatchRegStringExp(u"abc", refused), R::Match);
  EXPECT_EQ(doesMatchRegStringExp(u"ab(", invalid), R::InvalidPattern);
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), kPatternJobsLimit + 2);
  for (const CompiledPattern& pattern : late) EXPECT_EQ(doesMatchRegStringExp(u"abc", pattern), R::Match);
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), kPatternJobsLimit + 2) << "the late ones were kept";
  EXPECT_EQ(doesMatchRegStringExp(u"ab(", invalid), R::InvalidPattern) << "invalid lasts";
}

// A match counts the processor time its worker had, not the time the clock
// shows: a worker kept waiting (here, asleep inside ICU's match) well past
// the deadline still decides an ordinary rule. The caller's wait has a bound
// by the clock all the same: a worker kept waiting past it is not waited
// for.
TEST_F(LateJobs, AWorkerKeptWaitingDoesNotRefuse) {
  const std::string rule = testing_support::kPropertyRule;
  const struct {
    std::chrono::milliseconds sleep;
    R expected;
  } cases[] = {
      {kPatternMatchDeadline * 2, R::Match},
      {kPatternCallLimit * 3, R::LimitReached},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sleep.count());
    const CompiledPattern pattern(icu::UnicodeString::fromUTF8(rule));
    ASSERT_EQ(doesMatchRegStringExp(u"Passw0rd!", pattern), R::Match) << "compiled first";
    pattern_worker_seam::sleepInsideMatches(c.sleep);
    R outcome = R::NoMatch;
    const double ms = millisecondsTaken([&] { outcome = doesMatchRegStringExp(u"Passw0rd!", pattern); });
    pattern_worker_seam::sleepInsideMatches(std::chrono::milliseconds(0));
    EXPECT_EQ(outcome, c.expected);
    EXPECT_GE(ms, std::min(c.sleep, kPatternCallLimit).count() * 0.9);
    EXPECT_LT(ms, kHangBoundMs);
    ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(10)));
  }
}

// Password rules with properties and POSIX-like classes compile in about a
// millisecond and decide as ever.
TEST(RegexMatch, OrdinaryPatternsDecide) {
  const std::string rule = testing_support::kCaseInsensitiveRule;
  const std::string posix = testing_support::kPosixClassRule;
  const std::string properties = testing_support::kPropertyRule;
  const std::string letters = testing_support::kLetterPropertyRule;
  std::string words = "(?:";
  while (words.size() < 380) words += "alpha|bravo|charlie|delta|echo|foxtrot|golf|";
  words += "[0-9])+";
  const PatternCase cases[] = {
      {rule, "Abcd123!", R::Match, "a password rule"},
      {rule, "abcdefgh", R::NoMatch, "a password rule, no digit or symbol"},
      {posix, "Passw0rd", R::Match, "POSIX-like classes"},
      {posix, "pass word", R::NoMatch, "POSIX-like classes, a space and no capital"},
      {properties, "Passw0rd!", R::Match, "properties"},
      {properties, "Passw0rd", R::NoMatch, "properties, no symbol"},
      {properties, "pass word", R::NoMatch, "properties, a space"},
      {letters, "Passw0rd", R::Match, "letter properties"},
      {letters, "pass word", R::NoMatch, "letter properties, a space"},
      {words, "bravo7golf", R::Match, "some 400 characters of literal alternatives and one class"},
      {"(?i)" + repeated("[a-c][x-z]", 10), repeated("Bx", 10), R::Match, "20 small classes under case-insensitivity"},
      {repeated("[\\S]", 150), std::string(150, 'x'), R::Match, "sets up to the length limit without case folding"},
      {repeated("\\p{L}", 6), "abcdef", R::Match, "six properties"},
      {"[0-9]{2}:[0-9]{2}", "12:34", R::Match, "a time of day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(matchOf(c.text, c.pattern), c.expected);
  }
}

// Patterns that backtrack exponentially: without the deadline each of these
// runs for seconds or far longer. A match that runs out is neither a match nor
// an invalid pattern, whatever the text would have given in the end.
TEST(RegexMatch, RunawayMatchesStopAtTheirDeadline) {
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
      {"(a|b)*", repeated("ab", 300000), "over the text limit: held back at once"},
      // Few saved states but long work between them: the step count alone let
      // each of these run for a second.
      {"(?i)(a+)(?:(?=\\1\\1\\1\\1\\1\\1\\1\\1)a|a)*b", a1000, "eight case-insensitive back-references"},
      {"(?i)(a+)(?:(?=\\1\\1)a|a)*b", a1000, "two case-insensitive back-references"},
      {"(?i)(a{1,50})(?:(?=\\1\\1)a|a)*b", a1000, "back-references of at most 50 letters"},
      {"(?i)(a*)" + repeated("(?=\\1)", 98) + "b", a1000, "a hundred look-aheads at a back-reference"},
      {"(?:(?<=(?i:\\Q" + std::string(50, 'a') + "\\E))a|a)*b", a1000, "a quoted literal behind each letter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " / " + c.why);
    R outcome = R::Match;
    const double ms = millisecondsTaken([&] { outcome = matchOf(c.text, c.pattern); });
    EXPECT_EQ(outcome, R::LimitReached);
    EXPECT_LT(ms, kHangBoundMs);
  }
}

// Constructs that read the text again and again without saving a
// backtracking state, so that ICU's step count never ticks: scans in
// look-arounds, atomic groups and possessive repeats, back-references, and
// word-boundary tests looking back over combining marks. Read a chunk at a
// time through the deadline, each stops soon after it; without it, each took
// from 0.4 s to seconds here over 30,000 units (the times given).
TEST(RegexMatch, MatchesThatReReadTheTextStopAtTheirDeadline) {
  const std::string ffi = "\xEF\xAC\x83";   // U+FB03, folded to three letters
  const std::string zwsp = "\xE2\x80\x8B";  // U+200B, a format character
  const std::string acute = "\xCC\x81";     // U+0301, a combining mark
  const int limit = kPatternTextLimit;
  const struct {
    std::string pattern;
    std::string text;
    const char* why;
  } cases[] = {
      {"(?:" + repeated("(\\Q\\E?=[\\w]*)", 39) + "[\\s\\S])*c", repeated(ffi, limit),
       "look-aheads behind an empty quote: 1.6 s"},
      {"(?:(?:[\\w]*)?+c|[\\s\\S])*d", repeated(ffi, limit), "a possessive group: 0.9 s"},
      {"(?:(?:[\\w]*){1}+c|[\\s\\S])*b", repeated(ffi, limit), "a counted possessive group: 1.0 to 1.4 s"},
      {"(?:" + repeated("(?=[\\w]*)", 60) + "[\\s\\S])*c", repeated(ffi, limit),
       "60 look-aheads at a scan of word characters: 1.3 s"},
      {"(?:(?>" + repeated("(?=[^c]*)", 64) + "[\\s\\S])|a)*c", repeated(ffi, limit),
       "64 look-aheads at a scan in an atomic group"},
      {"(?:" + repeated("\\B", 280) + "[\\s\\S]|[\\s\\S])*c", repeated(zwsp, 1000),
       "280 word-boundary tests over 1,000 format characters: 2.3 s"},
      {"[\\s\\S]*(?:\\B){1000000}c", repeated(acute, limit), "one test repeated at the end of combining marks"},
      {"(?i)(a*)" + repeated("\\1", 100) + "b", std::string(limit, 'a'),
       "a case-insensitive back-reference a hundred times"},
      {"(?i)([\\s\\S]*)" + repeated("(?=\\1)", 96) + "b", repeated(ffi, limit),
       "96 case-insensitive look-aheads at a back-reference"},
      {"(?i)([\\s\\S]*)(?:" + repeated("(?=\\1\\1\\1\\1\\1)", 40) + "){1000000}b", repeated(ffi, limit),
       "forty look-aheads at five back-references each, in a repeat counted a million times"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    R outcome = R::Match;
    const double ms = millisecondsTaken([&] { outcome = matchOf(c.text, c.pattern); });
    EXPECT_EQ(outcome, R::LimitReached);
    EXPECT_LT(ms, kHangBoundMs);
  }
}

// Work ICU does between two of its checks: after each saved state it resumes,
// it runs the pattern on, and \B or a back-reference to an empty group
// succeed without reading a new chunk or saving a state, up to some ten
// operations per unit of the pattern. The caller does not wait for it: each
// test ends once the worker has had the processor for the deadline (within
// the call limit by the clock), and the match left behind ends on its worker
// within well under a second of one core.
TEST_F(LateJobs, WorkBetweenTwoChecksIsNotWaitedFor) {
  const auto toLength = [](std::string pattern, const std::string& piece, std::size_t units) {
    while (pattern.size() + piece.size() <= units) pattern += piece;
    return pattern;
  };
  const std::string emptyGroups = "(?i)()" + repeated("(?:|)", 14);
  const std::string namedGroups = "(?i)(?<n>)" + repeated("(?:|)", 14);
  const std::string as(kPatternTextLimit, 'a');
  const struct {
    std::string pattern;
    std::string text;
    const char* why;
  } cases[] = {
      {toLength(emptyGroups, "\\1{10}", 599) + "x", "a", "empty alternatives, then back-references: one letter"},
      {toLength(emptyGroups, "\\1{10}", 599) + "x", as, "the same at the text limit"},
      {toLength(namedGroups, "\\k<n>{10}", 599) + "x", "a", "named back-references"},
      {"(?:a|b)*" + repeated("\\B", 295) + "c", as, "295 tests of \\B after a loop, no capture group"},
      {"(?w)(?:a|b)*" + repeated("\\B", 290) + "c", as, "290 of them in word mode"},
      {"(?:a|b)*" + repeated("(?>)", 145) + "b", as, "145 empty atomic groups"},
      {"(?i)(?:a|b)*()" + repeated("\\1", 280) + "b", as, "280 back-references to an empty group"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_LE(c.pattern.size(), static_cast<std::size_t>(kPatternLengthLimit));
    const CompiledPattern pattern(icu::UnicodeString::fromUTF8(c.pattern));
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(c.text);
    for (int round = 0; round < 2; ++round) {
      R outcome = R::Match;
      const double ms = millisecondsTaken([&] { outcome = doesMatchRegStringExp(text, pattern); });
      // Some end within the deadline at this length and decide: none matches.
      EXPECT_NE(outcome, R::Match);
      EXPECT_LT(ms, kHangBoundMs / 2) << "the call limit is " << kPatternCallLimit.count() << " ms";
      if (c.text.size() == 1) {
        // Over one letter, the work takes some 100 ms or more of one core.
        EXPECT_EQ(pattern_worker_seam::jobsRunning(), 1) << "the match runs on without its caller";
      }
      // Each round finds a worker free.
      EXPECT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(10)));
    }
  }
}

// Every pattern is matched only over a text up to kPatternTextLimit units,
// with capture groups or without: a longer text answers at once.
TEST(RegexMatch, PatternsAreMatchedUpToTheTextLimit) {
  const int limit = kPatternTextLimit;
  const std::string deseret = "\xF0\x90\x90\x80";  // U+10400, two units
  const PatternCase cases[] = {
      {"([a-z])\\1*", std::string(limit, 'a'), R::Match, "a back-reference at the limit"},
      {"([a-z])\\1*", std::string(limit + 1, 'a'), R::LimitReached, "one letter over it"},
      {"([\\s\\S])\\1*", repeated(deseret, limit / 2), R::Match, "the limit counts units: half as many characters"},
      {"([\\s\\S])\\1*", repeated(deseret, limit / 2 + 1), R::LimitReached, "one character over, two units"},
      {"(?<n>[a-z])\\k<n>*", std::string(limit + 1, 'a'), R::LimitReached, "a named group"},
      {"(a+)\\1", "aaaa", R::Match, "a short text decides"},
      {"(a+)\\1", "aaa", R::NoMatch, "a short text decides, either way"},
      {"(?:[a-z])+", std::string(limit, 'a'), R::Match, "no capture group, at the limit"},
      {"(?:[a-z])+", std::string(limit + 1, 'a'), R::LimitReached, "no capture group, one letter over it"},
      {"(?=.*[0-9]).*", "1" + std::string(limit - 1, 'a'), R::Match, "a look-ahead"},
      {"\\b[a-z]+\\b", std::string(limit, 'a'), R::Match, "word-boundary tests"},
      {"\\b[a-z]+\\b", std::string(30000, 'a'), R::LimitReached, "word-boundary tests, far over the limit"},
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
  const std::string digits(kPatternTextLimit, '7');
  const struct {
    const char* pattern;
    std::string text;
    R expected;
    const char* why;
  } cases[] = {
      {"[0-9]+", digits, R::Match, "digits up to the text limit"},
      {"[0-9]+", digits.substr(1) + "x", R::NoMatch, "digits and a letter"},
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
