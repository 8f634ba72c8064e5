// A pattern the page sets (input2, input3): its bytes, kept as the other
// buffer settings are, beside the pattern compiled from them. The pattern is
// compiled at its first use after each value the page sets, and that one
// compiled form serves every later keystroke and output call until the value
// changes (a compile still running is waited for again, not started again);
// a costly pattern compiled again at every key would keep the pattern
// workers busy, and with them every field the plug-in process serves.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "control/setting_buffer.h"
#include "foundation/regex_match.h"

namespace veilfield {

class PatternSetting {
 public:
  bool isSet() const { return bytes_.isSet(); }
  std::string_view view() const { return bytes_.view(); }

  // As SettingBuffer: releases the value, then keeps a copy of `value` when it
  // is not empty; false when out of memory. The old value's compiled
  // patterns go with it.
  bool assign(std::string_view value);
  void release();

  // The pattern made of the bytes read in the platform's default 8-bit
  // encoding, as the formatter and the output-time check read them. Null when
  // unset.
  const CompiledPattern* compiledFromDefaultEncoding();
  // The pattern made of the bytes read as UTF-8 up to their first zero byte,
  // as the per-character filter reads them. Null when unset, and when the
  // bytes are not UTF-8 or read as an empty text.
  const CompiledPattern* compiledFromUTF8();

 private:
  void dropCompiled();

  SettingBuffer bytes_;
  std::optional<CompiledPattern> compiledFromDefaultEncoding_;
  std::optional<CompiledPattern> compiledFromUTF8_;
  bool readAsUTF8_ = false;  // compiledFromUTF8_ holds what the bytes give, if anything
};

// The rule for a page pattern checked against a whole text (the hosted
// field's edits, the output-time check): the text may go on when it matches,
// and when the pattern is invalid; it is held back when it does not match and
// when the test could not finish (its compile or match was late, or the
// pattern or the text is over its length limit).
bool letsTextThrough(RegexMatchResult outcome);

}  // namespace veilfield
