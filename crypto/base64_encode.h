// Base64 text through the crypto library's block encoder.
#pragma once

#include <string>
#include <string_view>

namespace crypto {

// Base64Encode returns the base64 text of `bytes` as EVP_EncodeBlock writes it
// (the standard alphabet, "=" padding, no line breaks), the same text as
// Base64::encode64. Empty for empty input, for input too long for the
// encoder's int lengths, or when memory runs out. Never throws.
std::string Base64Encode(std::string_view bytes) noexcept;

}  // namespace crypto
