// Base64 text of the whole system: the standard alphabet, "=" padding to a
// multiple of four characters, no line breaks. The decoder is lenient on
// purpose: it never fails, skips nothing and validates nothing, and callers
// rely on that.
#pragma once

#include <string>
#include <string_view>

namespace crypto {

class Base64 {
 public:
  Base64() = delete;

  // encode64 returns the base64 text of `bytes` (any bytes, zero bytes
  // included): 4 * ceil(n / 3) characters, empty for empty input. Never fails
  // other than by std::bad_alloc. The caller owns the result.
  static std::string encode64(std::string_view bytes);

  // decode64 returns the bytes of `text`, read leniently: a character outside
  // the alphabet has the value 0xFF, "=" in the third or fourth place of a group
  // ends decoding, a lone last character yields one more byte. Any non-empty
  // text gives at least one byte; the empty text gives none. Reads nothing past
  // the end of `text`. Never fails other than by std::bad_alloc.
  static std::string decode64(std::string_view text);

  // The 64 characters of the alphabet; character i encodes the value i.
  static const std::string alphabet64;
  static constexpr char pad = '=';
  static constexpr std::string::size_type np = std::string::npos;
  // Value of each byte: 0..63 for the alphabet, np for every other byte.
  static const std::string::size_type table64[256];
};

}  // namespace crypto
