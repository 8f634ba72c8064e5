#include "nationalcipher/sm2_engine.h"

#include <openssl/err.h>

#include <iterator>

#include "nationalcipher/sm2_pmeth.h"

namespace nationalcipher {

namespace {

const int sm2_nids[] = {EVP_PKEY_EC};

// The engine slot that holds the engine's SM2 method, registered once per process.
int methodIndex() {
  static const int index = ENGINE_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

int destroy(ENGINE*) noexcept { return 1; }
int init(ENGINE*) noexcept { return 1; }
int finish(ENGINE*) noexcept { return 1; }

}  // namespace

int pkey_meths(ENGINE* e, EVP_PKEY_METHOD** pmeth, const int** nids, int nid) noexcept {
  if (nids != nullptr) *nids = sm2_nids;
  if (pmeth == nullptr) return static_cast<int>(std::size(sm2_nids));
  *pmeth = nid == EVP_PKEY_EC && e != nullptr && methodIndex() >= 0
               ? static_cast<EVP_PKEY_METHOD*>(ENGINE_get_ex_data(e, methodIndex()))
               : nullptr;
  return 1;
}

crypto::EnginePtr engine_sm2() {
  crypto::EnginePtr e(ENGINE_new());
  if (!e || ENGINE_set_id(e.get(), "sm2") != 1 || ENGINE_set_name(e.get(), "sm2 support") != 1 ||
      ENGINE_set_destroy_function(e.get(), destroy) != 1 || ENGINE_set_init_function(e.get(), init) != 1 ||
      ENGINE_set_finish_function(e.get(), finish) != 1 || ENGINE_set_pkey_meths(e.get(), pkey_meths) != 1) {
    return nullptr;
  }
  // OpenSSL frees the methods an engine hands out when it frees the engine,
  // so each engine carries a method of its own.
  crypto::EvpPkeyMethodPtr method = sm2_pmeth_new();
  if (!method || methodIndex() < 0 || ENGINE_set_ex_data(e.get(), methodIndex(), method.get()) != 1) return nullptr;
  method.release();
  return e;
}

void ENGINE_load_sm2() {
  crypto::EnginePtr e = engine_sm2();
  if (e) ENGINE_add(e.get());  // the list takes a reference of its own
  ERR_clear_error();
}

}  // namespace nationalcipher
