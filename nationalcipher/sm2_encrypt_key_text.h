// SM2 encryption under the page's public-key text, through OpenSSL's
// key-context interface and the SM2 key method.
#pragma once

#include <string>
#include <string_view>

namespace nationalcipher {

// sm2EncryptUnderKeyText reads the key from `keyText` (readSm2KeyText), wraps
// it in a container with the SM2 engine, and encrypts `message` with
// EVP_PKEY_encrypt. Returns the C1C3C2 cipher text (message length + 97
// bytes), or an empty string when no key is read, the message is empty, a step
// is refused or fails, or memory runs out. Runs EVP_sm2_cleanup once at the
// end, whatever the outcome. Never throws. The caller owns the result.
std::string sm2EncryptUnderKeyText(std::string_view keyText, std::string_view message) noexcept;

}  // namespace nationalcipher
