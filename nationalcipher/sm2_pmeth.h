// The SM2 public-key method: SM2 encryption, decryption, signature and
// verification behind OpenSSL's key-context calls (EVP_PKEY_encrypt, ...).
#pragma once

#include <openssl/evp.h>

#include <cstddef>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

// The private numeric identifier of the SM2 method. OpenSSL finds the method
// through the key's engine by the key type EVP_PKEY_EC (408), not by this.
inline constexpr int kNidSm2Method = 101972;
// The longest DER signature on the curve: two 33-byte INTEGERs in a SEQUENCE.
inline constexpr std::size_t kSm2MaxSignatureLength = 72;

// The data of one key context: the user identity (a C string the caller keeps
// alive; null for the default "1234567812345678") and the digest record used
// for Z, e, the key derivation and C3 (initially EVP_veil_sm3()).
struct pkey_sm2_data {
  const char* id;
  const EVP_MD* md;
};

// sm2_pmeth_new returns a new SM2 method (identifier 101972, no flags) with
// the context init and cleanup hooks and the sign, verify, encrypt and decrypt
// pairs below, and a copy hook that refuses; null when out of memory. No
// control or key-generation hooks: a context of this method cannot be
// duplicated (EVP_PKEY_CTX_dup answers null) and refuses EVP_PKEY_CTX_ctrl.
crypto::EvpPkeyMethodPtr sm2_pmeth_new();

// The hooks. Each takes the context's key with EVP_PKEY_get1_EC_KEY and
// releases it before returning.
//   pkey_sm2_init: attaches {null identity, SM3} unless data is there; 0 when out of memory.
//   pkey_sm2_cleanup: frees the data.
//   pkey_sm2_encrypt_init: 1 if the key is an EC key whose public point passes EC_SM2_check_key.
//   pkey_sm2_decrypt_init: 1 if the key is an EC key with a private scalar (also used for signing).
//   pkey_sm2_encrypt / pkey_sm2_decrypt: with a null `out`, *outlen = the length the
//     operation needs (0 when it cannot be done) and 1. Otherwise *outlen on entry is the
//     size of `out`: when smaller than needed, *outlen = the needed length and 0 (nothing
//     written); else *outlen = EC_SM2_encrypt / EC_SM2_decrypt's result (0 when it fails)
//     and 1. 0 when the key is not an EC key.
//   pkey_sm2_sign: DER signature of the message (Z and e computed inside). With a null
//     `sig`, *siglen = 72 (the longest form) and 1. Otherwise *siglen on entry is the size
//     of `sig`: when smaller than the DER length, *siglen = that length and 0; else the DER
//     bytes, *siglen = their length and 1. A failure of the core (0, -2, -3) is returned as it is.
//   pkey_sm2_verify: 1 valid, 0 invalid or no EC key, -1 when `sig` does not decode (bytes
//     after the DER value are ignored).
int pkey_sm2_init(EVP_PKEY_CTX* ctx) noexcept;
void pkey_sm2_cleanup(EVP_PKEY_CTX* ctx) noexcept;
int pkey_sm2_encrypt_init(EVP_PKEY_CTX* ctx) noexcept;
int pkey_sm2_decrypt_init(EVP_PKEY_CTX* ctx) noexcept;
int pkey_sm2_encrypt(EVP_PKEY_CTX* ctx, unsigned char* out, std::size_t* outlen, const unsigned char* in,
                     std::size_t inlen) noexcept;
int pkey_sm2_decrypt(EVP_PKEY_CTX* ctx, unsigned char* out, std::size_t* outlen, const unsigned char* in,
                     std::size_t inlen) noexcept;
int pkey_sm2_sign(EVP_PKEY_CTX* ctx, unsigned char* sig, std::size_t* siglen, const unsigned char* tbs,
                  std::size_t tbslen) noexcept;
int pkey_sm2_verify(EVP_PKEY_CTX* ctx, const unsigned char* sig, std::size_t siglen, const unsigned char* tbs,
                    std::size_t tbslen) noexcept;

// The defaults of a new context: no identity (null) and EVP_veil_sm3().
const char* pkey_sm2_get_default_id();
const EVP_MD* pkey_sm2_get_default_md();

}  // namespace nationalcipher
