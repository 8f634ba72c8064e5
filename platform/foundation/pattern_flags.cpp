/*
 * Scans the pattern once for "(", then "?", then `flag`; nothing resets, so "(a)?i" already
 * answers true for u'i'.
 */
#include "foundation/pattern_flags.h"

bool patternMayTurnOn(const icu::UnicodeString& pattern, char16_t flag) {
  bool open = false;
  bool question = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'(') {
      open = true;
    } else if (c == u'?' && open) {
      question = true;
    } else if (c == flag && question) {
      return true;
    }
  }
  return false;
}
