// Which constructs that re-read the text a pattern may hold: the reading may
// find one where ICU builds none, never miss one that ICU builds, whatever
// spelling ICU accepts for it.
#include "foundation/pattern_rescans.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PatternRescans, Table) {
  const struct {
    const char* pattern;  // UTF-8
    bool backReference;
    bool lookAroundOrAtomic;
    const char* why;
  } cases[] = {
      {"", false, false, "nothing"},
      {"(a+)+b|[0-9]{2,}(?:x|y)*", false, false, "groups, repeats and sets re-read nothing"},
      {"(?i)^[a-z0-9]{8,20}$", false, false, "a flag group and anchors"},
      {"(a)\\1", true, false, "a numbered back-reference"},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10", true, false, "a back-reference of two digits"},
      {"(?<n>a)\\k<n>", true, false, "a named back-reference"},
      {"(?i)(a*)\\9", true, false, "a back-reference under case-insensitivity"},
      {"\\\\1", false, false, "an escaped backslash, then a literal digit"},
      {"\\0101", false, false, "an octal escape"},
      {"[\\1]", true, false, "an escape in a set counts, whatever ICU makes of it"},
      {"\\Q\\1\\E", true, false, "quoted text counts too"},
      {"(?=.*[0-9])", false, true, "a look-ahead"},
      {"(?!a)", false, true, "a negative look-ahead"},
      {"(?<=a)b", false, true, "a look-behind"},
      {"(?<!a)b", false, true, "a negative look-behind"},
      {"(?>a*)b", false, true, "an atomic group"},
      {"(?<n>a)", false, false, "a named group is neither"},
      {"\\(?=", false, false, "an escaped parenthesis opens nothing"},
      {"a=b!c>d", false, false, "literal signs without free spacing"},
      {"(?x)( ?= a)", false, true, "free spacing inside a look-ahead's opening"},
      {"(?x)(?< !a)b", false, true, "free spacing inside a look-behind's opening"},
      {"(?x)a=b", false, true, "any sign counts where free spacing may be on"},
      {"(?i)(a)(?=\\1)", true, true, "both"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.why);
    const PatternRescans found = patternRescans(icu::UnicodeString::fromUTF8(c.pattern));
    EXPECT_EQ(found.backReference, c.backReference);
    EXPECT_EQ(found.lookAroundOrAtomic, c.lookAroundOrAtomic);
  }
}

}  // namespace
