// The 128-byte message block that is encrypted with raw RSA.
#pragma once

#include <string_view>

#include "foundation/text_wipe.h"

namespace crypto {

// PaddingMsg returns the 128-byte block 0x00, 0x02, the length of `extra` as
// two decimal digits, `extra`, a filler of 123 - le - lm characters ("1"-"9",
// "a"-"f", drawn from rand() after srand(time(NULL))), 0x00, `message`.
// Returns an empty string when either input is empty, when le + lm > 123, or
// when `extra` has 100 bytes or more (its length would not fit the two-digit
// field). The block carries the message (the typed text), so it wipes itself.
// Never throws.
ns_string::WipedString PaddingMsg(std::string_view message, std::string_view extra) noexcept;

}  // namespace crypto
