#include "crypto/base64.h"

#include <cstdint>

namespace crypto {

const std::string Base64::alphabet64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::string::size_type Base64::table64[256] = {
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0x00
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0x10
    np, np, np, np, np, np, np, np, np, np, np, 62, np, np, np, 63,  // 0x20
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, np, np, np, np, np, np,  // 0x30
    np, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,  // 0x40
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, np, np, np, np, np,  // 0x50
    np, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,  // 0x60
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, np, np, np, np, np,  // 0x70
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0x80
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0x90
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0xA0
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0xB0
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0xC0
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0xD0
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0xE0
    np, np, np, np, np, np, np, np, np, np, np, np, np, np, np, np,  // 0xF0
};

namespace {

// The table must be exactly the inverse of the alphabet.
constexpr bool tableInvertsAlphabet() {
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int listed = 0;
  for (int b = 0; b < 256; ++b) {
    std::string::size_type at = alphabet.find(static_cast<char>(b));
    if (Base64::table64[b] != at) return false;
    if (at != Base64::np) ++listed;
  }
  return listed == 64;
}
static_assert(tableInvertsAlphabet());

// The decoder's value of a character: the low 8 bits of its table entry, so
// 0xFF for a byte outside the alphabet.
unsigned val(char ch) { return static_cast<unsigned>(Base64::table64[static_cast<unsigned char>(ch)] & 0xFF); }

}  // namespace

std::string Base64::encode64(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n; i += 3) {
    const unsigned b0 = static_cast<unsigned char>(bytes[i]);
    const unsigned b1 = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b2 = i + 2 < n ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    out += alphabet64[b0 >> 2];
    out += alphabet64[((b0 & 0x03) << 4) | (b1 >> 4)];
    out += i + 1 < n ? alphabet64[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
    out += i + 2 < n ? alphabet64[b2 & 0x3F] : '=';
  }
  return out;
}

std::string Base64::decode64(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t p = 0; p < n; p += 4) {
    const unsigned x0 = val(text[p]);
    // A group of one character: the missing second character counts as the
    // zero byte, which is outside the alphabet; it is not read from the text.
    const unsigned x1 = p + 1 < n ? val(text[p + 1]) : 0xFF;
    out += static_cast<char>(((x0 << 2) | ((x1 >> 4) & 0x03)) & 0xFF);
    if (p + 2 >= n) continue;
    if (text[p + 2] == '=') break;
    const unsigned x2 = val(text[p + 2]);
    out += static_cast<char>(((x1 << 4) | ((x2 >> 2) & 0x0F)) & 0xFF);
    if (p + 3 >= n) continue;
    if (text[p + 3] == '=') break;
    const unsigned x3 = val(text[p + 3]);
    out += static_cast<char>(((x2 << 6) | x3) & 0xFF);
  }
  return out;
}

}  // namespace crypto
