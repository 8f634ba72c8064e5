#include "foundation/pattern_set_cost.h"

#include "foundation/pattern_flags.h"

namespace {

constexpr int64_t kBracketUnitsCaseFolded = 1;
constexpr int64_t kPropertyUnitsCaseFolded = 7;
constexpr int64_t kPropertyUnits = 4;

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
  int64_t bracketColons = 0;  // "[:", which opens a POSIX-like name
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
      if (i + 1 < length && pattern[i + 1] == u':') ++bracketColons;
    } else if (c == u':' && !closesGroupOpening(pattern, i)) {
      ++colons;
    }
  }
  // Without free spacing a POSIX-like name opens with "[:" itself; with it,
  // spaces and comments may stand between, and only its two colons are sure.
  properties += patternMayTurnOn(pattern, u'x') ? colons / 2 : bracketColons;
  if (patternMayTurnOn(pattern, u'i') || patternMayTurnOn(pattern, u'I')) {
    return brackets * kBracketUnitsCaseFolded + properties * kPropertyUnitsCaseFolded;
  }
  return properties * kPropertyUnits;
}
