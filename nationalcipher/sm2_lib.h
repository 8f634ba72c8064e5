// SM2 keys from coordinates, key containers that carry the SM2 engine, and the
// settings of an SM2 key context.
#pragma once

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

// The flag that marks an EC_KEY as an SM2 key.
inline constexpr unsigned kEcFlagSm2 = 0x10000;

// EC_KEY_SM2_init gives `key` the SM2 curve (a copy of the group of its curve
// data) and the SM2 flag, and returns it; with a null `key` it does so to a new
// key, which the caller then owns. Null on failure (a given key stays the
// caller's; a new one is freed).
EC_KEY* EC_KEY_SM2_init(EC_KEY* key);

// EC_KEY_is_sm2 returns 1 if `key` carries the SM2 flag, else 0.
int EC_KEY_is_sm2(const EC_KEY* key);

// EC_KEY_from_BN returns a new SM2 key with public point (x mod p, y mod p)
// and, when `d` is not null, the private scalar d (not compared with the
// point). Null when x or y is null or the point is not a valid SM2 public key.
// The caller keeps x, y and d.
crypto::EcKeyPtr EC_KEY_from_BN(const BIGNUM* x, const BIGNUM* y, const BIGNUM* d);

// EVP_PKEY_SM2_init returns a new key container of type EVP_PKEY_EC that owns
// `key` and carries an SM2 engine of its own (released with the container);
// `key` is empty afterwards. Null if no container can be made; `key` then
// stays with the caller.
crypto::EvpPkeyPtr EVP_PKEY_SM2_init(crypto::EcKeyPtr& key);

// EVP_PKEY_CTX_set_md and EVP_PKEY_CTX_set_id change the digest record and
// the user identity (a C string the caller keeps alive; null for the default)
// of a key context of the SM2 method. Only for contexts made from a container
// of EVP_PKEY_SM2_init; a context without SM2 data is left alone.
void EVP_PKEY_CTX_set_md(EVP_PKEY_CTX* ctx, const EVP_MD* md);
void EVP_PKEY_CTX_set_id(EVP_PKEY_CTX* ctx, const char* id);

// EVP_sm2_cleanup releases OpenSSL's extra-data bookkeeping after an SM2
// operation. OpenSSL 3.0 manages that bookkeeping itself until the process
// ends, so the call leaves everything as it is.
void EVP_sm2_cleanup();

}  // namespace nationalcipher
