// RSA encryption under a public key given as DER bytes.
#pragma once

#include <string>
#include <string_view>

namespace crypto {

// RsaEncrypt parses `derkey` as a PKCS#1 RSAPublicKey (bytes after the first
// complete structure are ignored; SubjectPublicKeyInfo is not accepted) and
// encrypts `data` under it with the padding code (1 PKCS#1 v1.5, 3 raw).
// Returns exactly the modulus size in bytes, or an empty string when `data` or
// `derkey` is empty, `data` is longer than 128 bytes (whatever the key size),
// the key does not parse, or the encryption is refused. Never throws.
std::string RsaEncrypt(std::string_view derkey, std::string_view data, int padding) noexcept;

}  // namespace crypto
