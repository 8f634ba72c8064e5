/*
 * Draws a secret scalar below a bound with OpenSSL's private generator, redrawing zero when asked.
 */
#include "nationalcipher/secret_scalar.h"

namespace nationalcipher {

bool drawSecretScalar(BIGNUM* v, const BIGNUM* bound, bool nonZero) {
  do {
    if (BN_priv_rand_range(v, bound) != 1) return false;
  } while (nonZero && BN_is_zero(v));
  BN_set_flags(v, BN_FLG_CONSTTIME);
  return true;
}

}  // namespace nationalcipher
