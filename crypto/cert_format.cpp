#include "crypto/cert_format.h"

#include "crypto/base64.h"
#include "foundation/ns_string.h"
#include "foundation/regex_match.h"

namespace crypto {

namespace {

constexpr std::string_view kBeginMarker = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEndMarker = "-----END CERTIFICATE-----";

bool isWholePemCertificate(std::string_view text) {
  if (!text.starts_with(kBeginMarker)) return false;
  const std::size_t end = text.find(kEndMarker);
  return end != std::string_view::npos && end + kEndMarker.size() == text.size();
}

// The test for a hex key form, compiled once.
const CompiledPattern& hexDigitsOnly() {
  static const CompiledPattern pattern = CompiledPattern::builtIn(u"^[A-Fa-f0-9][A-Fa-f0-9]*$");
  return pattern;
}

// The platform text made from `text` as a C string: up to its first zero byte.
icu::UnicodeString platformTextUpToFirstZero(std::string_view text) {
  const std::size_t zero = text.find('\0');
  return ns_string::fromDefaultCString(text.data(), zero == std::string_view::npos ? text.size() : zero);
}

}  // namespace

int getcertformat(std::string_view text) noexcept {
  if (text.empty()) return kCertFormatNone;
  if (isWholePemCertificate(text)) return kCertFormatPem;
  try {
    switch (doesMatchRegStringExp(platformTextUpToFirstZero(text), hexDigitsOnly())) {
      case RegexMatchResult::Match:
        if (text.size() % 2 == 0) return kCertFormatHexKey;
        break;
      case RegexMatchResult::NoMatch:
        break;
      case RegexMatchResult::InvalidPattern:
      case RegexMatchResult::LimitReached:  // a test that could not finish classifies nothing
        return kCertFormatNone;
    }
    return Base64::decode64(text).empty() ? kCertFormatNone : kCertFormatBase64Body;
  } catch (...) {
    return kCertFormatNone;
  }
}

}  // namespace crypto
