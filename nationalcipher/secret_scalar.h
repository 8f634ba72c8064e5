// Secret numbers drawn from OpenSSL's generator: private keys, nonces and
// the blinding values that hide them.
#pragma once

#include <openssl/bn.h>

namespace nationalcipher {

// drawSecretScalar sets `v` to a number drawn uniformly from [0, bound), or
// from [1, bound) when `nonZero` (a zero draw is drawn again), and marks it
// for OpenSSL's constant-time paths. Returns false when the generator fails.
bool drawSecretScalar(BIGNUM* v, const BIGNUM* bound, bool nonZero);

}  // namespace nationalcipher
