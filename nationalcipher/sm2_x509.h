// SM2 keys from certificates.
#pragma once

#include <openssl/x509.h>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

// EC_KEY_from_X509 returns the SM2 key of the certificate's subject public key,
// read as an uncompressed point: bytes 1 to 32 of its bit string are x, bytes
// 33 to 64 are y (byte 0 and the key's algorithm are not examined). Null when
// `cert` is null, the bit string is shorter than 65 bytes, or the point is not
// a valid SM2 public key. The caller keeps the certificate.
crypto::EcKeyPtr EC_KEY_from_X509(const X509* cert);

}  // namespace nationalcipher
