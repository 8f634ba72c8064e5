// SM2 public-key arithmetic (GB/T 32918) on the recommended 256-bit curve:
// key derivation, public-key validation, key generation, the identity value Z
// and message value e, signature, verification, encryption and decryption.
//
// Cipher text layout C1C3C2, for a message of mlen bytes and a digest of h bytes:
//   C1  65 bytes   04 || x1 || y1, the point [k]G
//   C3  h bytes    Hash(x2 || M || y2), (x2, y2) = [k]Q
//   C2  mlen bytes M xor KDF(x2 || y2, mlen)
#pragma once

#include <openssl/ec.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "crypto/openssl_ptr.h"
#include "nationalcipher/sm2_asn1.h"

namespace nationalcipher {

// The curve's coefficients a and b, prime p, order n and base point (Gx, Gy),
// 32 bytes big-endian each.
extern const unsigned char EC_SM2_a[32];
extern const unsigned char EC_SM2_b[32];
extern const unsigned char EC_SM2_p[32];
extern const unsigned char EC_SM2_n[32];
extern const unsigned char EC_SM2_Gx[32];
extern const unsigned char EC_SM2_Gy[32];

// The user identity used when none is given (ENTL 128).
inline constexpr char kSm2DefaultId[] = "1234567812345678";
// The longest identity whose bit length fits ENTL's two bytes.
inline constexpr std::size_t kSm2MaxIdLength = 8191;
// Length of C1, an uncompressed point.
inline constexpr std::size_t kSm2PointLength = 65;

// The curve data of SM2 keys: p, n, the base point G and the prime-field
// curve over p with coefficients a and b. Arithmetic takes G from here.
// Inversion modulo the prime n raises to the power n - 2 (Fermat), in
// Montgomery form over n; both are made once with the record.
struct ec_sm2_data {
  crypto::BignumPtr p;
  crypto::BignumPtr n;
  crypto::EcPointPtr G;
  crypto::EcGroupPtr group;
  crypto::BignumPtr nMinusTwo;
  crypto::BnMontCtxPtr nMont;
};
using EcSm2DataPtr = std::unique_ptr<ec_sm2_data>;

// ec_sm2_data_new builds the curve data from the constants; null when out of memory.
EcSm2DataPtr ec_sm2_data_new();

// ec_sm2_check returns the curve data for `key`: one record for the one
// curve, shared by every key, built on first use and kept until the library
// is unloaded. Null for a null key, or if the record cannot be built.
const ec_sm2_data* ec_sm2_check(EC_KEY* key);

// KDF fills `out` with the standard's key derivation of `Z` under `md`:
// Hash(Z || ct) for ct = 1, 2, ... (4 bytes big-endian), truncated. Returns 1,
// or 0 if a digest step fails (`out` then unspecified).
int KDF(std::span<const uint8_t> Z, std::span<uint8_t> out, const EVP_MD* md);

// Md_bn2bin writes `a` big-endian, right-aligned with leading zeros, into all
// of `to`; returns the number of significant bytes. If that exceeds the width,
// `to` is left all zero and the count is still returned.
int Md_bn2bin(const BIGNUM* a, std::span<uint8_t> to);

// EC_SM2_check_key returns 1 if the public point of `key` is a valid SM2
// public key (coordinates below p, on the curve, not at infinity, [n]Q at
// infinity), else 0.
int EC_SM2_check_key(EC_KEY* key);

// EC_SM2_generate_key sets a new private scalar d in [1, n - 2] and Q = [d]G
// in a key that holds neither; returns 1, or 0 (key unchanged) if it holds
// either part or a step fails.
int EC_SM2_generate_key(EC_KEY* key);

// EC_SM2_HashIdMessage returns e = Hash(Z || msg) as a new number, Z being
// the identity value of `id` (a C string; null for the default identity) and
// the key's public point. Null if the identity is longer than 8191 bytes, the
// key has no public point or a step fails.
crypto::BignumPtr EC_SM2_HashIdMessage(EC_KEY* key, const char* id, std::span<const uint8_t> msg, const EVP_MD* md);

// EC_SM2_sign signs `msg` with the key's private scalar (Z and e computed
// inside) and stores r and s in `sig`. Returns 1; -2 if [k]G cannot be
// computed, -3 if its x coordinate cannot be read, 0 on any other failure
// (no private scalar or public point, a private scalar that is 0 or -1
// modulo n and so outside the standard's range [1, n - 2], no memory).
int EC_SM2_sign(EC_KEY* key, const char* id, std::span<const uint8_t> msg, EC_SM2_SIG* sig, const EVP_MD* md);

// EC_SM2_verify returns 1 for a valid signature of `msg`, 0 for an invalid one
// or a failed step, -1 when `sig` is null.
int EC_SM2_verify(EC_KEY* key, const char* id, std::span<const uint8_t> msg, const EC_SM2_SIG* sig,
                  const EVP_MD* md);

// EC_SM2_encrypt writes the C1C3C2 cipher text of `M` under the key's public
// point into `out` and returns its length, mlen + 65 + h. An `out` without
// storage (a default span) asks for that length only. Returns 0, writing
// nothing, when `out` is smaller than the cipher text, the message is empty,
// the length would not fit an int, or a step fails.
int EC_SM2_encrypt(EC_KEY* key, std::span<const uint8_t> M, std::span<uint8_t> out, const EVP_MD* md);

// EC_SM2_decrypt checks and decrypts the C1C3C2 cipher text `C` with the key's
// private scalar, writes the plaintext into `out` and returns its length,
// clen - 65 - h. An `out` without storage asks for that length only. Returns 0,
// writing nothing, for a cipher text shorter than 65 + h (also when asking), an
// `out` smaller than the plaintext, an invalid C1, a check value C3 that does
// not match, an all-zero key stream (which includes an empty C2), or a failed
// step. An empty plaintext cannot be told from failure.
int EC_SM2_decrypt(EC_KEY* key, std::span<const uint8_t> C, std::span<uint8_t> out, const EVP_MD* md);

}  // namespace nationalcipher
