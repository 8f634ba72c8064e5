// Password-strength scoring over the UTF-8 bytes of the typed text. Bytes are
// taken one by one; everything outside ASCII digits and letters (non-ASCII
// bytes included) counts as "other". No locale is consulted.
#pragma once

#include <string_view>

#include "foundation/text_wipe.h"

namespace veilfield {

// passlevel returns the number of character classes present (digit, letter,
// other): 0 to 3. For a non-empty text it also stores the simple-password
// flag through `simple` (when not null); for an empty text it leaves it alone,
// so callers preset it to 1.
int passlevel(std::string_view text, int* simple);

// passlevelex returns the bitmask of classes present: digit 1, lower case 2,
// upper case 4, other 8.
int passlevelex(std::string_view text);

// issimplepass returns 1 when the text is empty, or is at most 8 bytes and,
// folded to ASCII lower case, is a contiguous part of one of the keyboard or
// counting runs or one repeated byte; else 0. It folds `text` in place.
int issimplepass(ns_string::WipedString& text);

}  // namespace veilfield
