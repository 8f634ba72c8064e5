#include "foundation/pattern_rescans.h"

#include "foundation/pattern_flags.h"

namespace {

bool startsWith(const icu::UnicodeString& pattern, int32_t at, const char16_t* piece) {
  for (int32_t i = 0; piece[i] != u'\0'; ++i) {
    if (at + i >= pattern.length() || pattern[at + i] != piece[i]) return false;
  }
  return true;
}

bool opensLookAroundOrAtomic(const icu::UnicodeString& pattern, int32_t at) {
  for (const char16_t* opening : {u"(?=", u"(?!", u"(?<=", u"(?<!", u"(?>"}) {
    if (startsWith(pattern, at, opening)) return true;
  }
  return false;
}

}  // namespace

PatternRescans patternRescans(const icu::UnicodeString& pattern) {
  PatternRescans found;
  const bool freeSpacing = patternMayTurnOn(pattern, u'x');
  const int32_t length = pattern.length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = pattern[i];
    if (c == u'\\') {
      // The escaped unit is a literal or names something: a digit from 1 or
      // a "k" names a group to compare with, a "b" or "B" a word boundary.
      const char16_t escaped = i + 1 < length ? pattern[i + 1] : u'\0';
      if ((escaped >= u'1' && escaped <= u'9') || escaped == u'k') found.backReference = true;
      if (escaped == u'b' || escaped == u'B') ++found.wordBoundaries;
      ++i;
    } else if (freeSpacing ? (c == u'=' || c == u'!' || c == u'>') : opensLookAroundOrAtomic(pattern, i)) {
      found.lookAroundOrAtomic = true;
    }
  }
  return found;
}
