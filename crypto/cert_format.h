// Recognising the form of a certificate or key text that a page supplies.
#pragma once

#include <string_view>

namespace crypto {

// Form codes answered by getcertformat.
inline constexpr int kCertFormatNone = -1;       // empty text, or a failure
inline constexpr int kCertFormatPem = 0;         // PEM certificate text
inline constexpr int kCertFormatBase64Body = 1;  // base64 of a certificate body
inline constexpr int kCertFormatHexKey = 2;      // hex of a key, even length

// getcertformat classifies `text`: -1 when empty; 0 when it begins with
// "-----BEGIN CERTIFICATE-----" and its first "-----END CERTIFICATE-----" ends
// the text; 2 when its characters up to the first zero byte are all hex digits
// (either case) and its length is even; otherwise 1, since the lenient base64
// decoder gives bytes for any non-empty text. -1 also on any internal failure.
// Never throws.
int getcertformat(std::string_view text) noexcept;

}  // namespace crypto
