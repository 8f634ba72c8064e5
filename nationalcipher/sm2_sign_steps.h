// The arithmetic of SM2 signing once the nonce k is drawn, and the inverse of
// 1 + d it uses. EC_SM2_sign draws k from OpenSSL's generator and calls these;
// they stay inside the library (hidden visibility, no exported interface
// reaches them), so no caller of the signer can choose k. Tests call them to
// check signatures made with a known k.
#pragma once

#include <openssl/bn.h>

#include "nationalcipher/sm2.h"

namespace nationalcipher {

// invertOnePlus sets `inverse` to (1 + d)^-1 mod n. For 0 <= d < 2^256 its
// time depends neither on d's digits nor on how many words d fills: d is
// masked by random numbers before any step whose time follows its operands'
// widths, and only the inverse's own width shows (as in multiplyModOrder).
// A d below 0 or wider than n is reduced modulo n first, in time that depends
// on it; a d from n up to 2^256 is taken modulo n without that. Returns false
// for a d outside the standard's range [1, n - 2] for private keys, taken
// modulo n: when 1 + d has no inverse (d = -1 mod n) and when d = 0 mod n
// (whose signature s = k no public key verifies); also when the generator or
// a step fails. `inverse` is then unspecified.
bool invertOnePlus(const ec_sm2_data& data, BIGNUM* inverse, const BIGNUM* d, BN_CTX* ctx);

// What one attempt at a signature with a given k came to.
enum class Sm2SignStep {
  kSigned,        // r and s hold the signature
  kRetry,         // r = 0, r + k = n or s = 0: draw another k
  kNoPoint,       // [k]G could not be computed
  kNoCoordinate,  // the x coordinate of [k]G could not be read
  kFailed,        // any other step failed (no memory)
};

// signWithNonce computes (x1, y1) = [k]G, r = (e + x1) mod n and
// s = (1 + d)^-1 (k - r d) mod n, the latter as inverse (k + r) - r, so that d
// enters only through `inverse` (from invertOnePlus). k must lie in [1, n) and
// carry BN_FLG_CONSTTIME; e is the message value of EC_SM2_HashIdMessage.
// r and s are written on every outcome and hold the signature only with
// kSigned.
Sm2SignStep signWithNonce(const ec_sm2_data& data, const BIGNUM* e, const BIGNUM* inverse, const BIGNUM* k,
                          BIGNUM* r, BIGNUM* s, BN_CTX* ctx);

}  // namespace nationalcipher
