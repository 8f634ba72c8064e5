// A page pattern kept beside its compiled form: what the compiled form
// answers always follows the value in force, in each of the two readings of
// the page's bytes.
#include "control/pattern_setting.h"

#include <gtest/gtest.h>

#include "foundation/pattern_worker_seam.h"

namespace {

using veilfield::PatternSetting;
using R = RegexMatchResult;

R matchOf(const char* utf8, const CompiledPattern* pattern) {
  return pattern ? doesMatchRegStringExp(icu::UnicodeString::fromUTF8(utf8), *pattern) : R::InvalidPattern;
}

TEST(PatternSetting, TheCompiledPatternFollowsEachValue) {
  PatternSetting setting;
  EXPECT_EQ(setting.compiledFromDefaultEncoding(), nullptr) << "unset";
  EXPECT_EQ(setting.compiledFromUTF8(), nullptr) << "unset";

  // One compile per reading serves every use of the value; a new value is
  // compiled afresh, once per reading again.
  pattern_worker_seam::startCountingCompiles();
  ASSERT_TRUE(setting.assign("[a-z]+"));
  for (int use = 0; use < 3; ++use) {
    EXPECT_EQ(matchOf("abc", setting.compiledFromDefaultEncoding()), R::Match);
    EXPECT_EQ(matchOf("abc", setting.compiledFromUTF8()), R::Match);
  }
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), 2);

  ASSERT_TRUE(setting.assign("[0-9]+"));
  for (int use = 0; use < 3; ++use) {
    EXPECT_EQ(matchOf("abc", setting.compiledFromDefaultEncoding()), R::NoMatch);
    EXPECT_EQ(matchOf("abc", setting.compiledFromUTF8()), R::NoMatch);
    EXPECT_EQ(matchOf("123", setting.compiledFromUTF8()), R::Match);
  }
  EXPECT_EQ(pattern_worker_seam::compilesSinceStart(), 4);
  pattern_worker_seam::stopCountingCompiles();

  setting.release();
  EXPECT_EQ(setting.compiledFromDefaultEncoding(), nullptr);
  EXPECT_EQ(setting.compiledFromUTF8(), nullptr);
  ASSERT_TRUE(setting.assign("[a-z]+"));
  ASSERT_TRUE(setting.assign(""));
  EXPECT_EQ(setting.compiledFromDefaultEncoding(), nullptr) << "an empty value leaves the setting unset";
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
      eightBit = setting.compiledFromDefaultEncoding();
    } else {
      eightBit = setting.compiledFromDefaultEncoding();
      fromUTF8 = setting.compiledFromUTF8();
    }
    EXPECT_EQ(matchOf("\xC3\xA9\xC3\xA9", fromUTF8), R::Match);
    EXPECT_EQ(matchOf("\xC3\xA9", eightBit), R::NoMatch);

    ASSERT_TRUE(setting.assign("\xC3("));  // not UTF-8: no pattern in that reading
    EXPECT_EQ(setting.compiledFromUTF8(), nullptr);
    EXPECT_EQ(matchOf("a", setting.compiledFromDefaultEncoding()), R::InvalidPattern);
  }
}

}  // namespace
