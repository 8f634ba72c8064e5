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

namespace bench_fetched {

struct MdDeleter {
  void operator()(EVP_MD* md) const noexcept { EVP_MD_free(md); }
};
struct CipherDeleter {
  void operator()(EVP_CIPHER* cipher) const noexcept { EVP_CIPHER_free(cipher); }
};
using Digest = std::unique_ptr<EVP_MD, MdDeleter>;
using Cipher = std::unique_ptr<EVP_CIPHER, CipherDeleter>;

// OpenSSL's digest `name`; the run stops if OpenSSL lacks it.
inline Digest fetchDigest(const char* name) {
  Digest md(EVP_MD_fetch(nullptr, name, nullptr));
  if (!md) {
    std::fprintf(stderr, "bench: OpenSSL has no digest %s\n", name);
    std::exit(1);
  }
  return md;
}

// OpenSSL's cipher `name`; the run stops if OpenSSL lacks it.
inline Cipher fetchCipher(const char* name) {
  Cipher cipher(EVP_CIPHER_fetch(nullptr, name, nullptr));
  if (!cipher) {
    std::fprintf(stderr, "bench: OpenSSL has no cipher %s\n", name);
    std::exit(1);
  }
  return cipher;
}

}  // namespace bench_fetched
