// Which constructs of a pattern may read the text again and again between two
// of the matcher's step ticks, read from the pattern's text before ICU sees
// it.
//
// ICU counts a match's steps by the backtracking states it saves, and checks
// its deadline only at each ten thousandth of them. Three kinds of construct
// do work that grows with the text without saving a state for it:
// - a back-reference (\1 to \9 and more digits, \k<name>) compares its group
//   with the text, up to the text's length, and saves nothing; under
//   case-insensitivity each unit costs far more. In a look-ahead or a counted
//   repeat it runs again at the same place.
// - a look-around or an atomic group drops the states saved inside it: a scan
//   such as [^c]* in one reads to the end of the text for one state.
// - a word-boundary test (\b, \B) looks back over every combining mark and
//   format character (such as U+0301 or U+200B) before its place, so over a
//   run of them each test reads the whole run; many such tests at the end of
//   the text cost that many times its length.
// Repeated by the pattern, each makes the work between two ticks grow with
// the length of the text, so the deadline cannot stop it in time over a long
// text (see regex_match.h for the figures and the limits that follow).
//
// The reading is an upper bound, never a parse: what might be such a
// construct counts, so a spelling ICU reads differently (quoted text, a
// bracket, free-spacing mode) may count where ICU builds nothing, never the
// other way round.
#pragma once

#include <unicode/unistr.h>

struct PatternRescans {
  bool backReference = false;  // an unescaped "\" before a digit 1-9 or "k"
  // "(?=", "(?!", "(?<=", "(?<!" or "(?>"; where free spacing may be on (an
  // "x" follows a "(" and a "?"), spaces and comments may stand inside them,
  // so any unescaped "=", "!" or ">" counts.
  bool lookAroundOrAtomic = false;
  int32_t wordBoundaries = 0;  // each unescaped "\" before a "b" or "B"
};

// patternRescans answers which of the three kinds `pattern` may hold, and how
// many word-boundary tests.
PatternRescans patternRescans(const icu::UnicodeString& pattern);
