// RSA keys from the texts a page or a caller supplies: the hex of a PKCS#1
// DER key, or the hex of a bare modulus with its public exponent.
#pragma once

#include <cstdint>
#include <string_view>

#include "crypto/openssl_ptr.h"

namespace crypto {

// GetRSAKey decodes `hexkey` up to its first zero byte with hex2string (either
// letter case) and parses the bytes as a PKCS#1 RSAPublicKey when `flag` is 0,
// as a PKCS#1 RSAPrivateKey for any other flag; the first complete structure
// is taken, bytes after it are ignored. Returns a new container holding the
// key, which the caller owns, or null when the text is of odd length, the
// bytes are not such a key (SubjectPublicKeyInfo, PKCS#8, PEM and base64 are
// not), or the container cannot be made. Never throws.
EvpPkeyPtr GetRSAKey(std::string_view hexkey, int flag) noexcept;

// rsaPublicKeyFromDer parses `der` as a PKCS#1 RSAPublicKey (bytes after the
// first complete structure ignored) into a new container the caller owns, or
// null. Never throws.
EvpPkeyPtr rsaPublicKeyFromDer(std::string_view der) noexcept;

// rsaPublicKeyFromModulus builds an RSA public key from the big-endian modulus
// whose hex text is `hexmodulus` (decoded with hex2string up to its first zero
// byte) and the public exponent `exponent`. Returns a new container the caller
// owns, or null when the modulus decodes to nothing (odd-length or empty text)
// or a library object cannot be made. Never throws.
EvpPkeyPtr rsaPublicKeyFromModulus(std::string_view hexmodulus, uint32_t exponent) noexcept;

}  // namespace crypto
