#include "nationalcipher/sm2_engine.h"

#include <openssl/err.h>

#include <iterator>

#include "nationalcipher/sm2_pmeth.h"

namespace nationalcipher {

namespace {

const int sm2_nids[] = {EVP_PKEY_EC};

// The engine's application data, which holds its SM2 method: extra-data slot
// 0, as OpenSSL's *_get_app_data and *_set_app_data macros for its other
// objects use it (it defines none for engines). No slot is registered.
void* getAppData(const ENGINE* e) { return ENGINE_get_ex_data(e, 0); }
int setAppData(ENGINE* e, void* data) { return ENGINE_set_ex_data(e, 0, data); }

int destroy(ENGINE*) noexcept { return 1; }
int init(ENGINE*) noexcept { return 1; }
int finish(ENGINE*) noexcept { return 1; }

}  // namespace

int pkey_meths(ENGINE* e, EVP_PKEY_METHOD** pmeth, const int** nids, int nid) noexcept {
  if (nids != nullptr) *nids = sm2_nids;
  if (pmeth == nullptr) return static_cast<int>(std::size(sm2_nids));
  *pmeth = nid == EVP_PKEY_EC && e != nullptr ? static_cast<EVP_PKEY_METHOD*>(getAppData(e)) : nullptr;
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
  if (!method || setAppData(e.get(), method.get()) != 1) return nullptr;
  method.release();
  return e;
}

void ENGINE_load_sm2() {
  crypto::EnginePtr e = engine_sm2();
  if (e) ENGINE_add(e.get());  // the list takes a reference of its own
  ERR_clear_error();
}

}  // namespace nationalcipher
