/*
 * Checks input6Pattern, which maps a string of four switch characters to a regular expression,
 * first by its exact text and then by what the plug-in's own matcher accepts with it.
 */
#include "control/input6_pattern.h"

#include <gtest/gtest.h>

#include "foundation/ns_string.h"
#include "foundation/regex_match.h"

namespace {

using veilfield::input6Pattern;

TEST(Input6Pattern, Texts) {
  // Classes appear as symbols, digits, lower case, upper case, whatever the switch order: the
  // cases show the first switch selects upper case, the second lower case, the third digits and
  // the fourth symbols.
  EXPECT_EQ(input6Pattern("1111"),
            "(([\\x20-\\x2F\\x3A-\\x40\\x5B-\\x60\\x7B-\\x7E])|([0-9])|([a-z])|([A-Z]))*");
  EXPECT_EQ(input6Pattern("1010"), "(([0-9])|([A-Z]))*");
  EXPECT_EQ(input6Pattern("0010"), "(([0-9]))*");
  EXPECT_EQ(input6Pattern("0000"), "(([^.])&&([^\n]))*");
  // A switch that is neither 0 nor 1 selects nothing, yet the result is ()* rather than the 0000
  // pattern.
  EXPECT_EQ(input6Pattern("0200"), "()*");
}

// A match must cover the whole text: 12a against (([0-9]))* gives NoMatch.
RegexMatchResult test(const std::string& pattern, const char* text) {
  return doesMatchRegStringExp(icu::UnicodeString::fromUTF8(text),
                               CompiledPattern(ns_string::fromDefaultCString(pattern.data(), pattern.size())));
}

TEST(Input6Pattern, WhatEachPatternAccepts) {
  using R = RegexMatchResult;
  struct Case {
    const char* switches;
    const char* text;
    R expected;
  } cases[] = {
      {"1111", "aZ9 ~", R::Match},
      {"1111", "", R::Match},
      {"1111", "\xC3\xA9", R::NoMatch},  // non-ASCII is in no class
      {"0010", "123", R::Match},
      {"0010", "12a", R::NoMatch},
      {"1010", "A1", R::Match},
      {"1010", "a1", R::NoMatch},
      {"0001", "!@#", R::Match},
      {"0001", "a", R::NoMatch},
      {"0100", "abc", R::Match},
      {"1000", "ABC", R::Match},
      {"0200", "", R::Match},   // "()*" accepts only the empty text
      {"0200", "a", R::NoMatch},
      {"0000", "", R::Match},   // the "0000" pattern refuses all typing
      {"0000", "a", R::NoMatch},
      {"0000", "&", R::NoMatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.switches) + " / " + c.text);
    EXPECT_EQ(test(input6Pattern(c.switches), c.text), c.expected);
  }
}

}  // namespace
