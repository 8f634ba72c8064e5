// The SM2 engine: an OpenSSL engine whose only service is the SM2 public-key
// method for keys of type EVP_PKEY_EC. A key container that carries one leads
// EVP_PKEY_CTX_new(container, no engine) to the SM2 method.
#pragma once

#include <openssl/engine.h>
#include <openssl/evp.h>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

// engine_sm2 returns a new engine with id "sm2", name "sm2 support", destroy,
// init and finish hooks that answer 1, pkey_meths as its public-key-method
// callback, and an SM2 method of its own (sm2_pmeth_new), which OpenSSL frees
// with the engine. Null if it cannot be made. The engine is not registered.
crypto::EnginePtr engine_sm2();

// pkey_meths is the engine's public-key-method callback: stores the nid list
// {EVP_PKEY_EC} through a non-null `nids`; with a null `pmeth` returns 1 (the
// number of nids); otherwise stores the engine's SM2 method for `nid`
// EVP_PKEY_EC and null for any other nid, and returns 1. The method belongs to
// the engine.
int pkey_meths(ENGINE* e, EVP_PKEY_METHOD** pmeth, const int** nids, int nid) noexcept;

// ENGINE_load_sm2 adds a new SM2 engine to OpenSSL's engine list (so that
// ENGINE_by_id("sm2") finds it) and clears OpenSSL's error queue.
void ENGINE_load_sm2();

}  // namespace nationalcipher
