// Hex text of the whole system: two characters per byte, high four bits
// first, written with the upper-case digits "0123456789ABCDEF". The one
// decoder takes either letter case, skips nothing and validates nothing.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text_wipe.h"

namespace crypto {

// string2hex returns the hex text of `bytes` (zero bytes included): 2n
// upper-case digits, empty for empty input. Never fails other than by
// std::bad_alloc.
std::string string2hex(std::string_view bytes);

// string2hex of bytes that are typed text or made from it: the hex text is as
// secret as they are, so it wipes itself too.
ns_string::WipedString string2hex(const ns_string::WipedString& bytes);

// hex2string returns the bytes of `text`, one per pair of characters, both
// letter cases accepted; a character that is not a hex digit (a zero byte
// included) counts as the digit 0. Text of odd length gives an empty result:
// no pair is decoded. Never fails other than by std::bad_alloc.
std::string hex2string(std::string_view text);

// hex2string of text that is typed text (a PIN) or made from it: its bytes
// wipe themselves.
ns_string::WipedString hex2string(const ns_string::WipedString& text);

// hextouch returns the byte stated by the two characters at `pair` (both must
// be readable; a zero byte among them is the digit 0), or 0 for a null pointer.
unsigned char hextouch(const char* pair) noexcept;

// ToUpperPtr returns the character at `p` as an unsigned value, upper-cased
// when it is one of "a" to "z"; the text is not changed. 0 for a null pointer.
int ToUpperPtr(const char* p) noexcept;

// strupr replaces every "a" to "z" of the zero-terminated `text` in place by
// its upper-case letter, keeps every other byte, and returns `text` (null
// stays null).
char* strupr(char* text) noexcept;

}  // namespace crypto
