#include "foundation/pattern_set_cost.h"

namespace {

constexpr int64_t kBracketUnitsCaseFolded = 1;
constexpr int64_t kPropertyUnitsCaseFolded = 7;
constexpr int64_t kPropertyUnits = 4;

// Whether "(", "?" and "i" occur in that order, whatever lies between: in
// free-spacing mode a flag group may hold spaces and comments ("( ?  i)"), so
// nothing nearer than that can be trusted.
bool mayFoldCase(const icu::UnicodeString& pattern) {
  bool open = false;
  bool question = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'(') {
      open = true;
    } else if (c == u'?' && open) {
      question = true;
    } else if ((c == u'i' || c == u'I') && question) {
      return true;
    }
  }
  return false;
}

bool isFlagLetter(char16_t c) {
  return c == u'i' || c == u'm' || c == u's' || c == u'w' || c == u'x' || c == u'-';
}

// Whether the colon at `at` ends "(?" and flag letters: the colon of a group,
// which no POSIX-like name can use.
bool closesGroupOpening(const icu::UnicodeString& pattern, int32_t at) {
  int32_t i = at - 1;
  while (i >= 0 && isFlagLetter(pattern[i])) --i;
  return i >= 1 && pattern[i] == u'?' && pattern[i - 1] == u'(';
}

}  // namespace

int64_t patternSetCost(const icu::UnicodeString& pattern) {
  int64_t brackets = 0;
  int64_t properties = 0;
  int64_t colons = 0;
  const int32_t length = pattern.length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = pattern[i];
    if (c == u'\\') {
      // The escaped unit is a literal, or names a property.
      if (i + 1 < length && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P')) ++properties;
      ++i;
    } else if (c == u'[') {
      ++brackets;
    } else if (c == u':' && !closesGroupOpening(pattern, i)) {
      ++colons;
    }
  }
  properties += colons / 2;
  if (mayFoldCase(pattern)) return brackets * kBracketUnitsCaseFolded + properties * kPropertyUnitsCaseFolded;
  return properties * kPropertyUnits;
}
