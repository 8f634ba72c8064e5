#include "crypto/cert_format.h"

#include <algorithm>

#include "crypto/base64.h"

namespace crypto {

namespace {

constexpr std::string_view kBeginMarker = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEndMarker = "-----END CERTIFICATE-----";

bool isWholePemCertificate(std::string_view text) {
  if (!text.starts_with(kBeginMarker)) return false;
  const std::size_t end = text.find(kEndMarker);
  return end != std::string_view::npos && end + kEndMarker.size() == text.size();
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether `text`, read as a C string (up to its first zero byte), is one hex
// digit or more and nothing else.
bool isHexDigitsUpToFirstZero(std::string_view text) {
  const std::string_view digits = text.substr(0, text.find('\0'));
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), isHexDigit);
}

}  // namespace

int getcertformat(std::string_view text) noexcept {
  if (text.empty()) return kCertFormatNone;
  if (isWholePemCertificate(text)) return kCertFormatPem;
  if (isHexDigitsUpToFirstZero(text) && text.size() % 2 == 0) return kCertFormatHexKey;
  try {
    return Base64::decode64(text).empty() ? kCertFormatNone : kCertFormatBase64Body;
  } catch (...) {
    return kCertFormatNone;
  }
}

}  // namespace crypto
