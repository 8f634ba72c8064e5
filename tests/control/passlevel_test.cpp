#include "control/passlevel.h"

#include <gtest/gtest.h>

namespace {

using veilfield::passlevel;
using veilfield::passlevelex;

struct Case {
  const char* text;
  int classes;
  int mask;
  int simple;
};

const Case kCases[] = {
    {"", 0, 0, 1},                  // empty: the caller's preset flag stays
    {"345", 1, 1, 1},               // adjacent in the counting run
    {"654", 1, 1, 1},               // adjacent in the reversed run
    {"147", 1, 1, 0},               // digits adjacent in neither run
    {"QwErTy", 1, 6, 1},            // keyboard run, mixed case folds
    {"qwertyui", 1, 2, 1},          // 8 bytes: still within the bound
    {"qwertyuiop", 1, 2, 0},        // 10 bytes: over the bound
    {"kkkkkkkk", 1, 2, 1},          // one letter 8 times
    {"kkkkkkkkk", 1, 2, 0},         // 9 times
    {"aA", 1, 6, 1},                // folding comes before the repetition test
    {"!", 1, 8, 1},                 // one punctuation character
    {"!!!!", 1, 8, 1},              // repeated punctuation
    {"Aa1!", 3, 15, 0},             // every class
    {"a b", 2, 10, 0},              // space counts as other
    {"\xC3\xA9", 1, 8, 0},          // non-ASCII bytes are other, and differ
    {"90", 1, 1, 0},                // the runs do not wrap round
    {"ZYX", 1, 4, 1},               // reversed alphabet, upper case
    {"lkjhg", 1, 2, 1},             // home row reversed
    {"mnbvcxz", 1, 2, 1},           // bottom row reversed, whole
    {"zxcvbnmz", 1, 2, 0},          // runs do not wrap
    {"\xFF\xFF", 1, 8, 1},          // high bytes repeat like any other byte
};

TEST(Passlevel, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    int simple = 1;  // callers preset the flag
    EXPECT_EQ(passlevel(c.text, &simple), c.classes);
    EXPECT_EQ(simple, c.simple);
    EXPECT_EQ(passlevelex(c.text), c.mask);
  }
}

TEST(Passlevel, LeavesItsTextAlone) {
  std::string text = "ABC";
  int simple = 0;
  passlevel(text, &simple);
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(simple, 1);
}

TEST(Passlevel, EmbeddedZeroByteCountsAsOther) {
  int simple = 1;
  EXPECT_EQ(passlevel(std::string_view("a\0b", 3), &simple), 2);
  EXPECT_EQ(passlevelex(std::string_view("a\0b", 3)), 10);
}

}  // namespace
