// Which constructs that re-read the text a pattern may hold: the reading may
// find one where ICU builds none, never miss one that ICU builds, whatever
// spelling ICU accepts for it.
#include "foundation/pattern_rescans.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row gives a pattern and the three answers patternRescans must give for it; the loop below
// checks every row, so a new case is one more row.
TEST(PatternRescans, Table) {
  const struct {
    const char* pattern;  // UTF-8
    // Set for numbered and named back-references, including one inside a set or between \Q and \E;
    // a doubled backslash before a digit leaves it false.
    bool backReference;
    // Set by look-arounds and atomic groups; under (?x) any '=' counts, as in "(?x)a=b", while a
    // named group such as "(?<n>a)" does not.
    bool lookAroundOrAtomic;
    // A count, not a flag: each \b or \B adds one, so \B\B(?w)\b gives 3, and one inside a set
    // still counts.
    int wordBoundaries;
    const char* why;
  } cases[] = {
      {"", false, false, 0, "nothing"},
      {"(a+)+b|[0-9]{2,}(?:x|y)*", false, false, 0, "groups, repeats and sets re-read nothing"},
      {"(?i)^[a-z0-9]{8,20}$", false, false, 0, "a flag group and anchors"},
      {"(a)\\1", true, false, 0, "a numbered back-reference"},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10", true, false, 0, "a back-reference of two digits"},
      {"(?<n>a)\\k<n>", true, false, 0, "a named back-reference"},
      {"(?i)(a*)\\9", true, false, 0, "a back-reference under case-insensitivity"},
      {"\\\\1", false, false, 0, "an escaped backslash, then a literal digit"},
      {"\\0101", false, false, 0, "an octal escape"},
      {"[\\1]", true, false, 0, "an escape in a set counts, whatever ICU makes of it"},
      {"\\Q\\1\\E", true, false, 0, "quoted text counts too"},
      {"(?=.*[0-9])", false, true, 0, "a look-ahead"},
      {"(?!a)", false, true, 0, "a negative look-ahead"},
      {"(?<=a)b", false, true, 0, "a look-behind"},
      {"(?<!a)b", false, true, 0, "a negative look-behind"},
      {"(?>a*)b", false, true, 0, "an atomic group"},
      {"(?<n>a)", false, false, 0, "a named group is neither"},
      {"\\(?=", false, false, 0, "an escaped parenthesis opens nothing"},
      {"a=b!c>d", false, false, 0, "literal signs without free spacing"},
      {"(?x)( ?= a)", false, true, 0, "free spacing inside a look-ahead's opening"},
      {"(?x)(?< !a)b", false, true, 0, "free spacing inside a look-behind's opening"},
      {"(?x)a=b", false, true, 0, "any sign counts where free spacing may be on"},
      {"(?i)(a)(?=\\1)", true, true, 0, "both"},
      {"\\b\\w+\\b", false, false, 2, "word boundaries"},
      {"\\B\\B(?w)\\b", false, false, 3, "non-boundaries, and in Unicode word mode"},
      {"\\\\b", false, false, 0, "an escaped backslash, then a letter"},
      {"[\\b]", false, false, 1, "in a set it counts, whatever ICU makes of it"},
  };
  for (const auto& c : cases) {
    // Labels any failure with the row's pattern and reason, since the loop alone would not say
    // which row failed.
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.why);
    // Patterns are written as UTF-8 literals and converted to the UTF-16 string that
    // patternRescans takes.
    const PatternRescans found = patternRescans(icu::UnicodeString::fromUTF8(c.pattern));
    EXPECT_EQ(found.backReference, c.backReference);
    EXPECT_EQ(found.lookAroundOrAtomic, c.lookAroundOrAtomic);
    EXPECT_EQ(found.wordBoundaries, c.wordBoundaries);
  }
}

}  // namespace
