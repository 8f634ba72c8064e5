// Owning pointers for OpenSSL numbers and points that hold secrets, or were
// derived from one: private scalars, nonces, the inverse of 1 + d, the shared
// point [k]Q = [d]C1 and the points [k]G and [d]G. They free with OpenSSL's
// clearing forms, which zero the digits and coordinates before the memory goes
// back to the allocator; BN_free and EC_POINT_free leave them in it.
#pragma once

#include <openssl/bn.h>
#include <openssl/ec.h>

#include <memory>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

using SecretBignumPtr = std::unique_ptr<BIGNUM, crypto::OpensslDeleter<BN_clear_free>>;
using SecretEcPointPtr = std::unique_ptr<EC_POINT, crypto::OpensslDeleter<EC_POINT_clear_free>>;

}  // namespace nationalcipher
