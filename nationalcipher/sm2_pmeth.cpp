/*
 * Hooks of the SM2 public-key method that engine_sm2 hands to OpenSSL. The init hook gives each
 * context a pkey_sm2_data record (identity and digest), and the cleanup hook frees it. The
 * encrypt, decrypt, sign and verify hooks take the key and that record from the context and
 * forward to the EC_SM2_* functions. Encryption and decryption follow OpenSSL's size-query
 * convention, in which a null output asks for the length. Signing reuses the decrypt-init check,
 * which needs a private scalar, and verification reuses the encrypt-init check, which needs a
 * valid public point.
 */
#include "nationalcipher/sm2_pmeth.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "nationalcipher/m_sm3.h"
#include "nationalcipher/sm2.h"
#include "nationalcipher/sm2_asn1.h"

namespace nationalcipher {

namespace {

// EVP_PKEY_get1_EC_KEY takes a reference of its own, so the returned pointer releases only that
// reference and leaves the container's key in place.
crypto::EcKeyPtr contextKey(EVP_PKEY_CTX* ctx) {
  EVP_PKEY* pkey = EVP_PKEY_CTX_get0_pkey(ctx);
  return crypto::EcKeyPtr(pkey == nullptr ? nullptr : EVP_PKEY_get1_EC_KEY(pkey));
}

const pkey_sm2_data* contextData(EVP_PKEY_CTX* ctx) {
  return static_cast<const pkey_sm2_data*>(EVP_PKEY_CTX_get_data(ctx));
}

// A context without a record yields a null identity, which EC_SM2_sign and EC_SM2_verify take as
// the default identity.
const char* contextId(EVP_PKEY_CTX* ctx) {
  const pkey_sm2_data* data = contextData(ctx);
  return data == nullptr ? nullptr : data->id;
}

const EVP_MD* contextMd(EVP_PKEY_CTX* ctx) {
  const pkey_sm2_data* data = contextData(ctx);
  return data == nullptr ? nullptr : data->md;
}

// A view of `length` bytes at `data`; none when a null pointer comes with a length.
bool view(const unsigned char* data, std::size_t length, std::span<const uint8_t>& out) {
  // A null pointer with length 0 is accepted and gives an empty view.
  if (data == nullptr && length != 0) return false;
  out = std::span<const uint8_t>(data, length);
  return true;
}

using Sm2Cipher = int (*)(EC_KEY*, std::span<const uint8_t>, std::span<uint8_t>, const EVP_MD*);

// The shared body of the encrypt and decrypt hooks.
int cipherHook(Sm2Cipher cipher, EVP_PKEY_CTX* ctx, unsigned char* out, std::size_t* outlen, const unsigned char* in,
               std::size_t inlen) {
  crypto::EcKeyPtr key = contextKey(ctx);
  std::span<const uint8_t> input;
  if (!key || outlen == nullptr) return 0;
  if (!view(in, inlen, input)) {
    *outlen = 0;
    return 1;
  }
  const EVP_MD* md = contextMd(ctx);
  // The first call, with an empty output span, only asks for the length. For example, a 3-byte
  // message under a 32-byte digest needs 3 + 65 + 32 = 100 bytes. A 0 from the cipher, such as for
  // an empty message, becomes a needed length of 0.
  const int needed = cipher(key.get(), input, {}, md);
  const std::size_t neededLength = needed > 0 ? static_cast<std::size_t>(needed) : 0;
  if (out == nullptr) {
    *outlen = neededLength;
    return 1;
  }
  // A buffer that is too small is reported with the length it needs, so the caller can retry.
  if (*outlen < neededLength) {
    *outlen = neededLength;
    return 0;
  }
  // A failure of this second call shows only as an output length of 0 while the hook still returns
  // 1, so callers test the length too.
  const int written = cipher(key.get(), input, std::span<uint8_t>(out, *outlen), md);
  *outlen = written > 0 ? static_cast<std::size_t>(written) : 0;
  return 1;
}

// OpenSSL 3.0 calls a method's copy hook without checking that there is one,
// so the method has a hook that refuses: its contexts still cannot be duplicated.
int refuseCopy(EVP_PKEY_CTX*, const EVP_PKEY_CTX*) noexcept { return 0; }

}  // namespace

int pkey_sm2_init(EVP_PKEY_CTX* ctx) noexcept {
  // A context that already has a record keeps it, so a second init allocates nothing.
  if (EVP_PKEY_CTX_get_data(ctx) != nullptr) return 1;
  // Starts with no identity, which means the default one, and EVP_veil_sm3 as the digest.
  auto* data = new (std::nothrow) pkey_sm2_data{nullptr, EVP_veil_sm3()};
  if (data == nullptr) return 0;
  EVP_PKEY_CTX_set_data(ctx, data);
  return 1;
}

void pkey_sm2_cleanup(EVP_PKEY_CTX* ctx) noexcept {
  // The unique_ptr frees the record on return (null is fine), and the slot is cleared so the
  // context no longer points at freed memory.
  std::unique_ptr<pkey_sm2_data> data(static_cast<pkey_sm2_data*>(EVP_PKEY_CTX_get_data(ctx)));
  EVP_PKEY_CTX_set_data(ctx, nullptr);
}

int pkey_sm2_encrypt_init(EVP_PKEY_CTX* ctx) noexcept {
  crypto::EcKeyPtr key = contextKey(ctx);
  return key && EC_KEY_get0_public_key(key.get()) != nullptr && EC_SM2_check_key(key.get()) == 1 ? 1 : 0;
}

int pkey_sm2_decrypt_init(EVP_PKEY_CTX* ctx) noexcept {
  crypto::EcKeyPtr key = contextKey(ctx);
  return key && EC_KEY_get0_private_key(key.get()) != nullptr ? 1 : 0;
}

int pkey_sm2_encrypt(EVP_PKEY_CTX* ctx, unsigned char* out, std::size_t* outlen, const unsigned char* in,
                     std::size_t inlen) noexcept {
  return cipherHook(EC_SM2_encrypt, ctx, out, outlen, in, inlen);
}

int pkey_sm2_decrypt(EVP_PKEY_CTX* ctx, unsigned char* out, std::size_t* outlen, const unsigned char* in,
                     std::size_t inlen) noexcept {
  return cipherHook(EC_SM2_decrypt, ctx, out, outlen, in, inlen);
}

int pkey_sm2_sign(EVP_PKEY_CTX* ctx, unsigned char* sig, std::size_t* siglen, const unsigned char* tbs,
                  std::size_t tbslen) noexcept {
  crypto::EcKeyPtr key = contextKey(ctx);
  std::span<const uint8_t> message;
  if (!key || !view(tbs, tbslen, message)) return 0;
  // A signature's DER length varies with its values; answering the longest
  // form lets a caller size its buffer once for the signature that follows.
  if (sig == nullptr) {
    if (siglen != nullptr) *siglen = kSm2MaxSignatureLength;
    return 1;
  }
  if (siglen == nullptr) return 0;
  EcSm2SigPtr signature(EC_SM2_SIG_new());
  if (!signature) return 0;
  const int result = EC_SM2_sign(key.get(), contextId(ctx), message, signature.get(), contextMd(ctx));
  // The negative codes of EC_SM2_sign (-2, -3) pass through unchanged as the hook's result.
  if (result <= 0) return result;
  unsigned char* der = nullptr;
  const int derLength = i2d_EC_SM2_SIG(signature.get(), &der);
  // Owns the DER buffer that i2d allocated, so it is freed on every path below.
  const crypto::OpensslBytesPtr ownedDer(der);
  if (derLength <= 0) return 0;
  if (*siglen < static_cast<std::size_t>(derLength)) {
    *siglen = static_cast<std::size_t>(derLength);
    return 0;
  }
  std::memcpy(sig, der, static_cast<std::size_t>(derLength));
  *siglen = static_cast<std::size_t>(derLength);
  return 1;
}

int pkey_sm2_verify(EVP_PKEY_CTX* ctx, const unsigned char* sig, std::size_t siglen, const unsigned char* tbs,
                    std::size_t tbslen) noexcept {
  crypto::EcKeyPtr key = contextKey(ctx);
  std::span<const uint8_t> message;
  if (!key || !view(tbs, tbslen, message)) return 0;
  EcSm2SigPtr signature;
  // A null signature or one longer than LONG_MAX leaves `signature` null, as does a failed decode,
  // and EC_SM2_verify then returns -1. Bytes after the DER record are ignored.
  if (sig != nullptr && siglen <= static_cast<std::size_t>(LONG_MAX)) {
    const unsigned char* p = sig;
    signature.reset(d2i_EC_SM2_SIG(nullptr, &p, static_cast<long>(siglen)));
  }
  return EC_SM2_verify(key.get(), contextId(ctx), message, signature.get(), contextMd(ctx));
}

const char* pkey_sm2_get_default_id() { return nullptr; }

const EVP_MD* pkey_sm2_get_default_md() { return EVP_veil_sm3(); }

crypto::EvpPkeyMethodPtr sm2_pmeth_new() {
  crypto::EvpPkeyMethodPtr method(EVP_PKEY_meth_new(kNidSm2Method, 0));
  if (!method) return nullptr;
  EVP_PKEY_meth_set_init(method.get(), pkey_sm2_init);
  EVP_PKEY_meth_set_cleanup(method.get(), pkey_sm2_cleanup);
  EVP_PKEY_meth_set_copy(method.get(), refuseCopy);
  EVP_PKEY_meth_set_encrypt(method.get(), pkey_sm2_encrypt_init, pkey_sm2_encrypt);
  EVP_PKEY_meth_set_decrypt(method.get(), pkey_sm2_decrypt_init, pkey_sm2_decrypt);
  // Signing needs a private scalar, so it uses the decrypt-init check; verification uses the
  // encrypt-init check on the public point.
  EVP_PKEY_meth_set_sign(method.get(), pkey_sm2_decrypt_init, pkey_sm2_sign);
  EVP_PKEY_meth_set_verify(method.get(), pkey_sm2_encrypt_init, pkey_sm2_verify);
  return method;
}

}  // namespace nationalcipher
