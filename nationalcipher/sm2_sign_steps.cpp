#include "nationalcipher/sm2_sign_steps.h"

#include <openssl/ec.h>

#include <initializer_list>

#include "crypto/openssl_ptr.h"
#include "nationalcipher/secret_openssl_ptr.h"
#include "nationalcipher/secret_scalar.h"

namespace nationalcipher {

namespace {

// a b mod n for a, b in [0, n), by two Montgomery multiplications over n,
// a R then (a R) b R^-1, whose time depends on the operands' word lengths
// and not on their digits.
bool multiplyModOrder(const ec_sm2_data& data, BIGNUM* result, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  SecretBignumPtr aMont(BN_secure_new());
  return aMont && BN_to_montgomery(aMont.get(), a, data.nMont.get(), ctx) == 1 &&
         BN_mod_mul_montgomery(result, aMont.get(), b, data.nMont.get(), ctx) == 1;
}

// d + c mod n, for 0 <= d < 2^256 and 0 <= c < n, in time that does not
// depend on d: OpenSSL's BN_mod_add_quick adds over all of n's words and
// subtracts n once by a mask, whatever its operands' widths. As 2^256 < 2n,
// d + c is below 3n, so a second pass with 0 completes the reduction.
// OpenSSL states BN_mod_add_quick only for operands below the modulus; for d
// in [n, 2^256) this relies on OpenSSL 3.0's implementation of it (one sum
// over n's words with its carry, one masked subtraction of n), not on that
// contract. The inverse's test rows for n + 1 and 2^256 - 1 fail should a
// later release change it.
bool addModOrderMasked(const ec_sm2_data& data, BIGNUM* result, const BIGNUM* d, const BIGNUM* c) {
  SecretBignumPtr zero(BN_secure_new());
  return zero && BN_mod_add_quick(result, d, c, data.n.get()) == 1 &&
         BN_mod_add_quick(result, result, zero.get(), data.n.get()) == 1;
}

}  // namespace

// (1 + d)^-1 mod n, d hidden behind two random numbers before any step whose
// time depends on its operands' widths:
//   t = d + c mod n        c uniform in [0, n), so t is uniform whatever d is
//   y = t b + (1 - c) b    b uniform in [1, n), so y = (1 + d) b is uniform
//   z = y^(n - 2) mod n    = ((1 + d) b)^-1 (Fermat; n is prime)
//   inverse = z b
// OpenSSL's Montgomery multiplication and its conversion to Montgomery form
// take a faster path when an operand fills n's four words, BN_add's time
// follows its operands' word counts, and every result's length is trimmed by
// a loop over its top words. Here those steps see only t, y, z, b and c, and
// the inverse itself, whose lengths follow from the random numbers and not
// from d; the masked addition is the only step that reads d. A d below 0 or
// of more than 256 bits, which no generated key has, is first reduced modulo
// n, in time that depends on it.
bool invertOnePlus(const ec_sm2_data& data, BIGNUM* inverse, const BIGNUM* d, BN_CTX* ctx) {
  const BIGNUM* n = data.n.get();
  BN_MONT_CTX* mont = data.nMont.get();
  SecretBignumPtr reduced;
  if (BN_is_negative(d) || BN_num_bits(d) > BN_num_bits(n)) {
    reduced.reset(BN_secure_new());
    if (!reduced || BN_nnmod(reduced.get(), d, n, ctx) != 1) return false;
    d = reduced.get();
  }
  SecretBignumPtr c(BN_secure_new()), b(BN_secure_new()), bMont(BN_secure_new());
  SecretBignumPtr t(BN_secure_new()), cTerm(BN_secure_new()), y(BN_secure_new()), z(BN_secure_new());
  if (!c || !b || !bMont || !t || !cTerm || !y || !z) return false;
  for (BIGNUM* v : {bMont.get(), t.get(), cTerm.get(), y.get(), z.get(), inverse}) BN_set_flags(v, BN_FLG_CONSTTIME);
  if (!drawSecretScalar(c.get(), n, false) || !drawSecretScalar(b.get(), n, true) ||
      BN_to_montgomery(bMont.get(), b.get(), mont, ctx) != 1 ||
      // cTerm = (1 - c) b
      BN_mod_sub(cTerm.get(), BN_value_one(), c.get(), n, ctx) != 1 ||
      BN_mod_mul_montgomery(cTerm.get(), cTerm.get(), bMont.get(), mont, ctx) != 1 ||
      // t = (d + c) b, then y = t + cTerm
      !addModOrderMasked(data, t.get(), d, c.get()) ||
      BN_mod_mul_montgomery(t.get(), t.get(), bMont.get(), mont, ctx) != 1 ||
      BN_mod_add_quick(y.get(), t.get(), cTerm.get(), n) != 1 ||
      BN_mod_exp_mont_consttime(z.get(), y.get(), data.nMinusTwo.get(), n, ctx, mont) != 1) {
    return false;
  }
  // For 1 + d = 0 mod n, y and so z are 0; for d = 0 mod n the inverse is 1,
  // and the signature would be s = k, which no public key verifies. Neither
  // d lies in the standard's range [1, n - 2] for private keys, and both are
  // refused. Whether d is one of them shows anyway: such a key never signs.
  if (BN_is_zero(z.get())) return false;
  return BN_mod_mul_montgomery(inverse, z.get(), bMont.get(), mont, ctx) == 1 && !BN_is_one(inverse);
}

Sm2SignStep signWithNonce(const ec_sm2_data& data, const BIGNUM* e, const BIGNUM* inverse, const BIGNUM* k,
                          BIGNUM* r, BIGNUM* s, BN_CTX* ctx) {
  const BIGNUM* n = data.n.get();
  crypto::BignumPtr x1(BN_new());
  SecretBignumPtr kPlusR(BN_secure_new());  // (k + r) mod n
  crypto::BignumPtr sPlusR(BN_new());         // (1 + d)^-1 (k + r) mod n, public once s is
  SecretEcPointPtr kG(EC_POINT_new(data.group.get()));
  if (!x1 || !kPlusR || !sPlusR || !kG) return Sm2SignStep::kFailed;
  BN_set_flags(kPlusR.get(), BN_FLG_CONSTTIME);
  // [k]G by OpenSSL's constant-time ladder (the group knows its order).
  if (EC_POINT_mul(data.group.get(), kG.get(), nullptr, data.G.get(), k, ctx) != 1) return Sm2SignStep::kNoPoint;
  if (EC_POINT_get_affine_coordinates(data.group.get(), kG.get(), x1.get(), nullptr, ctx) != 1) {
    return Sm2SignStep::kNoCoordinate;
  }
  // r = (e + x1) mod n. With k and r below n, r + k = n exactly when
  // (k + r) mod n = 0; the constant-time sum avoids comparing k with n - r.
  if (BN_mod_add(r, e, x1.get(), n, ctx) != 1 || BN_mod_add_quick(kPlusR.get(), k, r, n) != 1) {
    return Sm2SignStep::kFailed;
  }
  if (BN_is_zero(r) || BN_is_zero(kPlusR.get())) return Sm2SignStep::kRetry;
  // s = (1 + d)^-1 (k - r d) = (1 + d)^-1 (k + r) - r mod n: the subtraction
  // is of public values.
  if (!multiplyModOrder(data, sPlusR.get(), inverse, kPlusR.get(), ctx) ||
      BN_mod_sub(s, sPlusR.get(), r, n, ctx) != 1) {
    return Sm2SignStep::kFailed;
  }
  return BN_is_zero(s) ? Sm2SignStep::kRetry : Sm2SignStep::kSigned;
}

}  // namespace nationalcipher
