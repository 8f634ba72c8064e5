/*
 * countsubstr counts occurrences of sub in text from left to right, resuming after each match so
 * matches never overlap. For "aaa" and "aa", a match at 0 resumes at 2, where only one a is left,
 * so the count is 1. An empty sub counts once per position, the end included: length + 1.
 */
#include "crypto/countsubstr.h"

#include <gtest/gtest.h>

namespace {

TEST(CountSubstr, Cases) {
  const struct {
    std::string_view text;
    std::string_view sub;
    int count;
    const char* why;
  } kCases[] = {
      {"a|b", "|", 1, "one separator"},
      {"||", "|", 2, "adjacent separators"},
      {"aaaa", "aa", 2, "non-overlapping"},
      {"aaa", "aa", 1, "no overlap with the one found"},
      {"abc", "", 4, "empty substring: every position, the end included"},
      {"", "", 1, "empty substring in empty text"},
      {"", "|", 0, "empty text"},
      {"abc", "abcd", 0, "substring longer than the text"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(crypto::countsubstr(c.text, c.sub), c.count);
  }
}

}  // namespace
