// Owning pointers for OpenSSL objects: std::unique_ptr with one deleter per
// type, so every object is freed on every path without a hand-written _free.
// Hand ownership over only where a call takes it on success (ptr.release()).
#pragma once

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/engine.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace crypto {

// Calls `Free` on a non-null pointer (std::unique_ptr never passes null).
template <auto Free>
struct OpensslDeleter {
  template <typename T>
  void operator()(T* p) const noexcept {
    Free(p);
  }
};

// Memory from OPENSSL_malloc (a macro, so it needs a deleter of its own).
struct OpensslFreeDeleter {
  void operator()(void* p) const noexcept { OPENSSL_free(p); }
};

using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpensslDeleter<EVP_PKEY_free>>;
using EvpPkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpensslDeleter<EVP_PKEY_CTX_free>>;
using EvpMdCtxPtr = std::unique_ptr<EVP_MD_CTX, OpensslDeleter<EVP_MD_CTX_free>>;
using EvpCipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, OpensslDeleter<EVP_CIPHER_CTX_free>>;
using BioPtr = std::unique_ptr<BIO, OpensslDeleter<BIO_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, OpensslDeleter<BN_free>>;
using BnCtxPtr = std::unique_ptr<BN_CTX, OpensslDeleter<BN_CTX_free>>;
using BnMontCtxPtr = std::unique_ptr<BN_MONT_CTX, OpensslDeleter<BN_MONT_CTX_free>>;
using EcPointPtr = std::unique_ptr<EC_POINT, OpensslDeleter<EC_POINT_free>>;
using EcGroupPtr = std::unique_ptr<EC_GROUP, OpensslDeleter<EC_GROUP_free>>;
using X509Ptr = std::unique_ptr<X509, OpensslDeleter<X509_free>>;
using OpensslBytesPtr = std::unique_ptr<unsigned char, OpensslFreeDeleter>;

// RSA, EC_KEY, engines and the method records built by hand (digests,
// ciphers and public-key methods) are deprecated in OpenSSL 3.0 but still
// present; the code that needs them owns them through these. Their deleters
// are plain classes, compiled here once, so that code using the pointers
// needs no deprecation switch of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define VEIL_DEPRECATED_DELETER(Name, Type, Free) \
  struct Name {                                  \
    void operator()(Type* p) const noexcept { Free(p); } \
  }
VEIL_DEPRECATED_DELETER(RsaDeleter, RSA, RSA_free);
VEIL_DEPRECATED_DELETER(EcKeyDeleter, EC_KEY, EC_KEY_free);
VEIL_DEPRECATED_DELETER(EngineDeleter, ENGINE, ENGINE_free);
VEIL_DEPRECATED_DELETER(EvpMdMethDeleter, EVP_MD, EVP_MD_meth_free);
VEIL_DEPRECATED_DELETER(EvpCipherMethDeleter, EVP_CIPHER, EVP_CIPHER_meth_free);
VEIL_DEPRECATED_DELETER(EvpPkeyMethodDeleter, EVP_PKEY_METHOD, EVP_PKEY_meth_free);
#undef VEIL_DEPRECATED_DELETER
using RsaPtr = std::unique_ptr<RSA, RsaDeleter>;
using EcKeyPtr = std::unique_ptr<EC_KEY, EcKeyDeleter>;
using EnginePtr = std::unique_ptr<ENGINE, EngineDeleter>;
using EvpMdMethPtr = std::unique_ptr<EVP_MD, EvpMdMethDeleter>;
using EvpCipherMethPtr = std::unique_ptr<EVP_CIPHER, EvpCipherMethDeleter>;
using EvpPkeyMethodPtr = std::unique_ptr<EVP_PKEY_METHOD, EvpPkeyMethodDeleter>;
#pragma GCC diagnostic pop

}  // namespace crypto
