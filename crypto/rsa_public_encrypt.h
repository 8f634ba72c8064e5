// The RSA public-key step shared by the key forms: one encryption under the
// RSA key held in a key container.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace crypto {

// rsaPublicEncrypt encrypts `data` under the RSA key in `key` with the padding
// code (RSA_PKCS1_PADDING 1 or RSA_NO_PADDING 3) and returns exactly the
// modulus size in bytes, or an empty string when `key` is null or not RSA,
// `data` is longer than the modulus, or the library refuses (padding limits:
// at most k - 11 bytes with code 1; exactly k bytes below the modulus with
// code 3). `key` stays the caller's. Never throws.
std::string rsaPublicEncrypt(EVP_PKEY* key, std::string_view data, int padding) noexcept;

}  // namespace crypto
