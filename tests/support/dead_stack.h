// A search of the stack frames that code leaves behind once it returns. A
// value kept inside an object (a short string's inline room) stays in the
// frame that held the object unless the object wiped it. Test machinery,
// never part of a shipped library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

namespace dead_stack {

// Runs `code` deeper in the stack than the search that follows it, then
// answers whether the 64 KiB of stack below (what `code` and everything it
// called left there) hold any `pieceLength` bytes in a row of one of `texts`.
// The texts must not live on the stack.
bool leftBehind(const std::function<void()>& code, std::initializer_list<std::string_view> texts,
                std::size_t pieceLength);

// An ASCII text held masked, so that the search's own side never keeps it:
// each byte of `masked` is the text's byte plus `offset` (modulo 256).
struct MaskedText {
  std::string_view masked;
  uint8_t offset;
};

// The places in the stack where a window of kWindow characters in a row of a
// text lies, in UTF-16 and in UTF-8.
struct Windows {
  std::size_t utf16 = 0;
  std::size_t utf8 = 0;
};
inline constexpr std::size_t kWindow = 8;

// Runs `code` deeper in the stack than the search that follows it, and a
// good way below the caller, then counts the places in the 256 KiB of stack
// below where a window of `text` lies (what `code`, and any earlier `code`
// run from the same caller, left there and nothing wrote over since). The
// search unmasks nothing: it masks the stack's bytes and compares them.
Windows windowsLeftBehind(const std::function<void()>& code, MaskedText text);

// The same count in `bytes` (a copy of the vector registers, say).
Windows windowsIn(std::span<const unsigned char> bytes, MaskedText text);

}  // namespace dead_stack
