// RSA encryption under a public key given as DER bytes or held in a key
// container.
#pragma once

#include <string>
#include <string_view>

#include "crypto/openssl_ptr.h"

namespace crypto {

// RsaEncrypt parses `derkey` as a PKCS#1 RSAPublicKey (bytes after the first
// complete structure are ignored; SubjectPublicKeyInfo is not accepted) and
// encrypts `data` under it with the padding code (1 PKCS#1 v1.5, 3 raw).
// Returns exactly the modulus size in bytes, or an empty string when `data` or
// `derkey` is empty, `data` is longer than 128 bytes (whatever the key size),
// the key does not parse, or the encryption is refused. Never throws.
std::string RsaEncrypt(std::string_view derkey, std::string_view data, int padding) noexcept;

// RsaEncrypt encrypts `data` under the RSA key in `key`, which the call takes
// over and releases on every path, with the padding code (1 PKCS#1 v1.5, 3
// raw). Returns exactly the modulus size k in bytes, or an empty string when
// `key` is null or holds no RSA key, `data` is longer than k, or the library
// refuses it (more than k - 11 bytes with code 1; with code 3 anything but k
// bytes below the modulus). Empty data is encrypted as an empty message.
// Never throws.
std::string RsaEncrypt(EvpPkeyPtr key, std::string_view data, int padding) noexcept;

}  // namespace crypto
