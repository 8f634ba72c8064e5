// A page pattern kept beside its compiled form: what the compiled form
// answers always follows the value in force, in each of the two readings of
// the page's bytes.
#include "control/pattern_setting.h"

#include <gtest/gtest.h>

namespace {

using veilfield::PatternSetting;
using R = RegexMatchResult;

R matchOf(const char* utf8, const CompiledPattern* pattern) {
  return pattern ? doesMatchRegStringExp(icu::UnicodeString::fromUTF8(utf8), *pattern) : R::InvalidPattern;
}

TEST(PatternSetting, TheCompiledPatternFollowsEachValue) {
  PatternSetting setting;
  EXPECT_EQ(setting.compiled(), nullptr) << "unset";
  EXPECT_EQ(setting.compiledFromUTF8(), nullptr) << "unset";

  ASSERT_TRUE(setting.assign("[a-z]+"));
  const CompiledPattern* first = setting.compiled();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(setting.compiled(), first) << "one compiled pattern serves every use of the value";
  EXPECT_EQ(matchOf("abc", first), R::Match);
  EXPECT_EQ(matchOf("abc", setting.compiledFromUTF8()), R::Match);

  ASSERT_TRUE(setting.assign("[0-9]+"));
  EXPECT_EQ(matchOf("abc", setting.compiled()), R::NoMatch);
  EXPECT_EQ(matchOf("abc", setting.compiledFromUTF8()), R::NoMatch);
  EXPECT_EQ(matchOf("123", setting.compiledFromUTF8()), R::Match);

  setting.release();
  EXPECT_EQ(setting.compiled(), nullptr);
  EXPECT_EQ(setting.compiledFromUTF8(), nullptr);
  ASSERT_TRUE(setting.assign("[a-z]+"));
  ASSERT_TRUE(setting.assign(""));
  EXPECT_EQ(setting.compiled(), nullptr) << "an empty value leaves the setting unset";
}

// The formatter and the output check read the bytes in the platform's 8-bit
// encoding, the per-character filter as UTF-8; each reading keeps its own
// compiled form, whichever is asked for first.
TEST(PatternSetting, EachReadingOfTheBytesHasItsOwnPattern) {
  for (bool utf8First : {true, false}) {
    SCOPED_TRACE(utf8First ? "UTF-8 reading first" : "8-bit reading first");
    PatternSetting setting;
    ASSERT_TRUE(setting.assign("\xC3\xA9+"));  // e acute in UTF-8; two characters in the 8-bit reading
    const CompiledPattern* fromUTF8 = nullptr;
    const CompiledPattern* eightBit = nullptr;
    if (utf8First) {
      fromUTF8 = setting.compiledFromUTF8();
      eightBit = setting.compiled();
    } else {
      eightBit = setting.compiled();
      fromUTF8 = setting.compiledFromUTF8();
    }
    EXPECT_EQ(matchOf("\xC3\xA9\xC3\xA9", fromUTF8), R::Match);
    EXPECT_EQ(matchOf("\xC3\xA9", eightBit), R::NoMatch);

    ASSERT_TRUE(setting.assign("\xC3("));  // not UTF-8: no pattern in that reading
    EXPECT_EQ(setting.compiledFromUTF8(), nullptr);
    EXPECT_EQ(matchOf("a", setting.compiled()), R::InvalidPattern);
  }
}

}  // namespace
