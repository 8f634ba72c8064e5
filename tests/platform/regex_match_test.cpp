#include "foundation/regex_match.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(doesMatchRegStringExp(icu::UnicodeString::fromUTF8(c.text), icu::UnicodeString::fromUTF8(c.pattern)),
              c.expected);
  }
}

TEST(RegexMatch, NonBmpTextCountsAsOneCharacter) {
  // U+1F600 is two UTF-16 units but one character for the pattern.
  EXPECT_EQ(doesMatchRegStringExp(icu::UnicodeString::fromUTF8("\xF0\x9F\x98\x80"), u"."), R::Match);
  EXPECT_EQ(doesMatchRegStringExp(icu::UnicodeString::fromUTF8("\xF0\x9F\x98\x80"), u".."), R::NoMatch);
}

}  // namespace
