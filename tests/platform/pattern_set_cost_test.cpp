// The count of what a pattern's sets will cost to compile: it may count a
// construct more often than ICU builds it, never less, whatever spelling ICU
// accepts for it.
#include "foundation/pattern_set_cost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row pairs a pattern with the exact cost patternSetCost must return; the loop checks every
// row.
TEST(PatternSetCost, Table) {
  // The rows also show how case-insensitivity is found: any i after "(?" turns it on, so
  // "[a](?=b)i" costs 1 and "[a]i(?=b)" costs 0.
  const struct {
    const char* pattern;  // UTF-8
    // From the rows: a set under (?i) costs 1, and each nested set costs again, so (?i)[[a][b]] is
    // 3; each \p property costs 4 even without (?i).
    int64_t cost;
    const char* why;
  } cases[] = {
      {"", 0, "nothing"},
      {"[a-z]+[0-9]*[[a][b]]", 0, "sets without case-insensitivity cost nothing"},
      {"(?i)[a-z]", 1, "one set closed over case"},
      {"(?i)[[a][b]]", 3, "each nested set is closed again"},
      {"(?i)\\[a\\]", 0, "escaped brackets are literals"},
      {"(?i)\\\\[a]", 1, "an escaped backslash, then a set"},
      {"\\p{L}\\P{L}", 8, "properties cost without case-insensitivity too"},
      {"(?i)[\\p{L}]", 8, "a property under case-insensitivity, inside a set"},
      {"[[:alpha:]]", 4, "a POSIX-like property"},
      {"(?i)[[:^s:]]", 9, "a POSIX-like property under case-insensitivity"},
      {"(?x)[ :Any: ]", 4, "free spacing between the bracket and the colon"},
      {"(?x)\\p {Any}", 4, "free spacing between \\p and its name"},
      {"(?:ab)(?i-s:cd)(?x:ef)", 0, "the colons of groups name no property"},
      {"[0-9]{2}:[0-9]{2}:[0-9]{2}", 0, "literal colons name no property"},
      {"(?x)[0-9]{2}:[0-9]{2}", 0, "nor does a lone colon in free spacing"},
      {"(?x)[0-9]{2}:[0-9]{2}:[0-9]{2}", 4, "but two colons may there"},
      {"(?x)[ #c\n:Any: ]", 4, "a comment between the bracket and the colon"},
      {"( ?i)[a]", 1, "a flag group with a space, for free-spacing mode"},
      {"(?x)( ? #c\n i)[a]", 1, "a flag group with a comment"},
      {"[a](?=b)i", 1, "an i after \"(?\" anywhere counts as case-insensitivity"},
      {"[a]i(?=b)", 0, "an i before any \"(?\" does not"},
      {"(?i)\\Q[[\\E", 2, "quoted brackets count"},
  };
  for (const auto& c : cases) {
    // Labels a failure with the row's pattern and reason.
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.why);
    // Compares exactly: the table fixes each count, though the rule above allows counting more
    // than ICU builds.
    EXPECT_EQ(patternSetCost(icu::UnicodeString::fromUTF8(c.pattern)), c.cost);
  }
}

}  // namespace
