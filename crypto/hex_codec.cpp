#include "crypto/hex_codec.h"

namespace crypto {

namespace {

// Digits of the encoder, indexed by a 4-bit value.
constexpr std::string_view lut = "0123456789ABCDEF";
// Digits the decoder searches for each character of a pair (after folding).
constexpr char aschex[] = "0123456789ABCDEF";

int foldToUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The value of one folded character: its position among the 16 digits, or 0
// when it is none of them.
unsigned digitValue(int folded) {
  for (unsigned i = 0; i < 16; ++i) {
    if (folded == aschex[i]) return i;
  }
  return 0;
}

// Writes the 2n digits of the n `bytes` from `out` on.
void writeHex(std::string_view bytes, char* out) {
  for (unsigned char b : bytes) {
    *out++ = lut[b >> 4];
    *out++ = lut[b & 0x0F];
  }
}

// Writes the n / 2 bytes of the pairs of the n characters of `text` (n even)
// from `out` on.
void readHex(std::string_view text, char* out) {
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const char pair[3] = {text[i], text[i + 1], '\0'};
    *out++ = static_cast<char>(hextouch(pair));
  }
}

}  // namespace

std::string string2hex(std::string_view bytes) {
  std::string hex(2 * bytes.size(), '\0');
  writeHex(bytes, hex.data());
  return hex;
}

ns_string::WipedString string2hex(const ns_string::WipedString& bytes) {
  ns_string::WipedString hex(2 * bytes.size(), '\0');
  writeHex(bytes.view(), hex.data());
  return hex;
}

std::string hex2string(std::string_view text) {
  if (text.size() % 2 != 0) return {};
  std::string bytes(text.size() / 2, '\0');
  readHex(text, bytes.data());
  return bytes;
}

ns_string::WipedString hex2string(const ns_string::WipedString& text) {
  if (text.size() % 2 != 0) return {};
  ns_string::WipedString bytes(text.size() / 2, '\0');
  readHex(text.view(), bytes.data());
  return bytes;
}

unsigned char hextouch(const char* pair) noexcept {
  if (pair == nullptr) return 0;
  // Each character is folded by itself, so a zero byte as the first one does
  // not keep the second from being read.
  const unsigned high = digitValue(ToUpperPtr(pair));
  const unsigned low = digitValue(ToUpperPtr(pair + 1));
  return static_cast<unsigned char>(16 * high + low);
}

int ToUpperPtr(const char* p) noexcept { return p == nullptr ? 0 : foldToUpper(static_cast<unsigned char>(*p)); }

char* strupr(char* text) noexcept {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(foldToUpper(static_cast<unsigned char>(*p)));
  return text;
}

}  // namespace crypto
