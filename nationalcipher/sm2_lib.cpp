/*
 * Builds SM2 keys and key containers on the curve data from ec_sm2_check. EC_KEY_SM2_init gives a
 * key the group and the SM2 flag, EC_KEY_from_BN starts from such a key and validates the stored
 * point, and EVP_PKEY_SM2_init hands a key to a container with an engine of its own. The two
 * context setters write into the pkey_sm2_data record that the SM2 method's init hook attaches to
 * each context.
 */
#include "nationalcipher/sm2_lib.h"

#include <openssl/crypto.h>

#include "nationalcipher/sm2.h"
#include "nationalcipher/sm2_engine.h"
#include "nationalcipher/sm2_pmeth.h"

namespace nationalcipher {

EC_KEY* EC_KEY_SM2_init(EC_KEY* key) {
  // `made` owns a key only when none was given, so every early return frees a new key and never
  // the caller's.
  crypto::EcKeyPtr made(key == nullptr ? EC_KEY_new() : nullptr);
  EC_KEY* target = key != nullptr ? key : made.get();
  if (target == nullptr) return nullptr;
  const ec_sm2_data* data = ec_sm2_check(target);
  if (data == nullptr || EC_KEY_set_group(target, data->group.get()) != 1) return nullptr;
  EC_KEY_set_flags(target, static_cast<int>(kEcFlagSm2));
  // Ownership of a new key passes to the caller only once both steps have succeeded.
  made.release();
  return target;
}

int EC_KEY_is_sm2(const EC_KEY* key) {
  return key != nullptr && (static_cast<unsigned>(EC_KEY_get_flags(key)) & kEcFlagSm2) != 0 ? 1 : 0;
}

crypto::EcKeyPtr EC_KEY_from_BN(const BIGNUM* x, const BIGNUM* y, const BIGNUM* d) {
  if (x == nullptr || y == nullptr) return nullptr;
  crypto::EcKeyPtr key(EC_KEY_SM2_init(nullptr));
  if (!key) return nullptr;
  const EC_GROUP* group = EC_KEY_get0_group(key.get());
  crypto::BnCtxPtr ctx(BN_CTX_new());
  crypto::EcPointPtr Q(EC_POINT_new(group));
  if (!ctx || !Q || EC_POINT_set_affine_coordinates(group, Q.get(), x, y, ctx.get()) != 1 ||
      EC_KEY_set_public_key(key.get(), Q.get()) != 1) {
    return nullptr;
  }
  if (d != nullptr && EC_KEY_set_private_key(key.get(), d) != 1) return nullptr;
  // The check runs after the point is stored, because EC_SM2_check_key reads the public point from
  // the key.
  if (EC_SM2_check_key(key.get()) != 1) return nullptr;
  return key;
}

crypto::EvpPkeyPtr EVP_PKEY_SM2_init(crypto::EcKeyPtr& key) {
  if (!key) return nullptr;
  crypto::EvpPkeyPtr pkey(EVP_PKEY_new());
  crypto::EnginePtr engine = engine_sm2();
  // The container takes a reference of its own to the key, so a failure on
  // the way leaves the caller's reference intact. The engine is attached
  // after the key, since OpenSSL asks it for a method of the key's type.
  if (!pkey || !engine || EVP_PKEY_set1_EC_KEY(pkey.get(), key.get()) != 1 ||
      EVP_PKEY_set1_engine(pkey.get(), engine.get()) != 1) {
    return nullptr;
  }
  // Drops only the caller's reference; the container holds its own. The local engine reference is
  // dropped at return, and the container keeps the one that set1 took.
  key.reset();
  return pkey;
}

void EVP_PKEY_CTX_set_md(EVP_PKEY_CTX* ctx, const EVP_MD* md) {
  if (auto* data = static_cast<pkey_sm2_data*>(EVP_PKEY_CTX_get_data(ctx))) data->md = md;
}

void EVP_PKEY_CTX_set_id(EVP_PKEY_CTX* ctx, const char* id) {
  if (auto* data = static_cast<pkey_sm2_data*>(EVP_PKEY_CTX_get_data(ctx))) data->id = id;
}

void EVP_sm2_cleanup() { CRYPTO_cleanup_all_ex_data(); }

}  // namespace nationalcipher
