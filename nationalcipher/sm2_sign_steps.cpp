#include "nationalcipher/sm2_sign_steps.h"

#include <openssl/ec.h>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

namespace {

// a b mod n for a, b in [0, n), by two Montgomery multiplications over n,
// a R then (a R) b R^-1, whose time depends on the operands' word lengths
// and not on their digits.
bool multiplyModOrder(const ec_sm2_data& data, BIGNUM* result, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  crypto::BignumPtr aMont(BN_secure_new());
  return aMont && BN_to_montgomery(aMont.get(), a, data.nMont.get(), ctx) == 1 &&
         BN_mod_mul_montgomery(result, aMont.get(), b, data.nMont.get(), ctx) == 1;
}

}  // namespace

// (1 + d)^(n - 2) mod n (Fermat; n is prime) by OpenSSL's fixed-window
// Montgomery exponentiation, whose time does not depend on d. For 1 + d = 0
// mod n the power is 0.
bool invertOnePlus(const ec_sm2_data& data, BIGNUM* inverse, const BIGNUM* d, BN_CTX* ctx) {
  crypto::BignumPtr onePlusD(BN_secure_new());
  if (!onePlusD) return false;
  BN_set_flags(onePlusD.get(), BN_FLG_CONSTTIME);
  BN_set_flags(inverse, BN_FLG_CONSTTIME);
  // BN_add carries without branching on the digits (BN_add_word does not).
  if (BN_add(onePlusD.get(), d, BN_value_one()) != 1 ||
      BN_mod_exp_mont_consttime(inverse, onePlusD.get(), data.nMinusTwo.get(), data.n.get(), ctx,
                                data.nMont.get()) != 1) {
    return false;
  }
  // Whether 1 + d = 0 mod n shows anyway: such a key never signs.
  return !BN_is_zero(inverse);
}

Sm2SignStep signWithNonce(const ec_sm2_data& data, const BIGNUM* e, const BIGNUM* inverse, const BIGNUM* k,
                          BIGNUM* r, BIGNUM* s, BN_CTX* ctx) {
  const BIGNUM* n = data.n.get();
  crypto::BignumPtr x1(BN_new());
  crypto::BignumPtr kPlusR(BN_secure_new());  // (k + r) mod n
  crypto::BignumPtr sPlusR(BN_new());         // (1 + d)^-1 (k + r) mod n, public once s is
  crypto::EcPointPtr kG(EC_POINT_new(data.group.get()));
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
