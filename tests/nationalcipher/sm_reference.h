// Independent SM2, SM3 and SM4 computations for the national-cipher tests,
// all with OpenSSL's own implementations (never with the code under test),
// and the SM2 keys and certificates the tests generate.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

#include "crypto/openssl_ptr.h"

namespace smref {

// SM3 through OpenSSL's EVP_sm3.
std::string sm3(std::string_view data);

// OpenSSL's SM4 `cipher` (EVP_sm4_ecb(), ...) over `data` in one piece, with
// PKCS#7 padding on or off; `iv` may be empty for ECB.
std::string sm4(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, std::string_view data,
                bool encrypt, bool padding);

// An SM2 key pair made by OpenSSL, with its coordinates and private scalar.
struct Sm2Key {
  crypto::EvpPkeyPtr pkey;
  crypto::BignumPtr x;
  crypto::BignumPtr y;
  crypto::BignumPtr d;
};
Sm2Key sm2Key();
// OpenSSL's SM2 key of the given coordinates and (optional) private scalar.
crypto::EvpPkeyPtr sm2KeyFrom(const BIGNUM* x, const BIGNUM* y, const BIGNUM* d);

// The ASN.1 form OpenSSL uses for SM2 cipher text, SEQUENCE { x INTEGER,
// y INTEGER, C3 OCTET STRING, C2 OCTET STRING }, from raw C1 || C3 || C2 with
// SM3, and back. Empty when the input has not that form.
std::string asn1FromRaw(std::string_view raw);
std::string rawFromAsn1(std::string_view der);

// OpenSSL's SM2 decryption of raw C1C3C2 (empty on failure) and encryption
// (raw C1C3C2), both with SM3.
std::string sm2Decrypt(EVP_PKEY* key, std::string_view raw);
std::string sm2Encrypt(EVP_PKEY* key, std::string_view message);

// OpenSSL's SM2 signature (DER) of `message` with SM3 and the identity `id`,
// and its verification (true only for a valid signature).
std::string sm2Sign(EVP_PKEY* key, std::string_view id, std::string_view message);
bool sm2Verify(EVP_PKEY* key, std::string_view id, std::string_view message, std::string_view signature);

// A DER certificate whose subject key is `subject`, signed by a P-256 key.
std::string certificateDer(EVP_PKEY* subject);

// 32-byte big-endian form of a number, and upper-case hex of bytes.
std::string bytes32(const BIGNUM* n);
std::string upperHex(std::string_view bytes);

}  // namespace smref
