// RSA encryption under the public key of a PEM certificate.
#pragma once

#include <string>
#include <string_view>

namespace crypto {

// CertRsaEncrypt reads the first PEM certificate in `pem` (as the crypto
// library's PEM reader accepts it) and encrypts `data` under its RSA public
// key with the padding code (1 PKCS#1 v1.5, 3 raw). Returns exactly the
// modulus size in bytes, or an empty string when `data` or `pem` is empty, no
// certificate is read (encrypted PEM is refused, never prompted for), its key
// is not RSA, or the encryption is refused. No 128-byte limit applies here.
// Never throws.
std::string CertRsaEncrypt(std::string_view pem, std::string_view data, int padding) noexcept;

}  // namespace crypto
