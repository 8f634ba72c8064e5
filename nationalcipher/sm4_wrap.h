// SM4 wrapping of output bytes under the session key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nationalcipher {

// wrapWithSm4 derives the session key from `keymaterial` (rewriting
// crypto::kp), takes the ASCII codes of the first 16 characters of the base64
// text of `kp` as an SM4 key, encrypts `data` with SM4-ECB and PKCS#7 padding
// (1 to 16 bytes of their own count) and returns the base64 text of the cipher
// text: 4 * ceil(16 * (n / 16 + 1) / 3) characters. Empty if the cipher fails,
// memory runs out or `data` is too long for OpenSSL's int lengths (kp is then
// already rewritten). Never throws. The caller owns the result.
std::string wrapWithSm4(std::string_view data, std::span<const uint8_t> keymaterial) noexcept;

}  // namespace nationalcipher
