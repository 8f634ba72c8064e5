// OpenSSL's own algorithms as a caller who cares about speed uses them:
// fetched once from the default provider and kept for the whole run. The
// legacy getters (EVP_sm3(), EVP_sm4_ecb(), ...) make OpenSSL 3 look the
// algorithm up again in every EVP_Digest or cipher initialisation, and that
// look-up would be timed as part of OpenSSL's side.
#pragma once

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "crypto/openssl_ptr.h"

namespace bench_fetched {

using Digest = std::unique_ptr<EVP_MD, crypto::OpensslDeleter<EVP_MD_free>>;
using Cipher = std::unique_ptr<EVP_CIPHER, crypto::OpensslDeleter<EVP_CIPHER_free>>;

// OpenSSL's algorithm `name` through `fetch`; the run stops if OpenSSL lacks it.
template <typename Owned, auto Fetch>
Owned fetchOrStop(const char* name) {
  Owned algorithm(Fetch(nullptr, name, nullptr));
  if (!algorithm) {
    std::fprintf(stderr, "bench: OpenSSL has no %s\n", name);
    std::exit(1);
  }
  return algorithm;
}

inline Digest fetchDigest(const char* name) { return fetchOrStop<Digest, EVP_MD_fetch>(name); }
inline Cipher fetchCipher(const char* name) { return fetchOrStop<Cipher, EVP_CIPHER_fetch>(name); }

}  // namespace bench_fetched
