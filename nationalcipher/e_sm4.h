// The four SM4 cipher records (ECB, CBC, CFB with 128-bit feedback, OFB) for
// OpenSSL's generic cipher interface (EVP_Encrypt*, EVP_Decrypt*).
#pragma once

#include <openssl/evp.h>

#include <cstddef>

namespace nationalcipher {

// The private numeric identifier shared by the four SM4 cipher records.
inline constexpr int kNidSm4 = 101974;

// Each getter returns its record: identifier 101974, 16-byte key, context data
// of the 32 round keys (128 bytes), the mode as the only flag.
//   ECB: block 16, no IV.   CBC: block 16, IV 16.
//   CFB: block 1, IV 16.    OFB: block 1, IV 16.
// The same process-wide object on every call (made on first use, freed at
// exit); null only if OpenSSL could not allocate it. The caller never frees it.
// With block size 16, OpenSSL buffers partial blocks and applies PKCS#7 padding.
const EVP_CIPHER* EVP_veil_sm4_ecb();
const EVP_CIPHER* EVP_veil_sm4_cbc();
const EVP_CIPHER* EVP_veil_sm4_cfb();
const EVP_CIPHER* EVP_veil_sm4_ofb();

// The records' hooks. sm4_init_key expands `key` (16 bytes) into the context
// data, ignoring `iv` and `enc`; returns 1 (a null key changes nothing). The
// cipher functions transform `len` bytes of `in` into `out` (which may be the
// same buffer) and return 1. ECB and CBC work on the leading whole blocks;
// CFB and OFB take any length and keep their place within the key-stream block
// between calls, so a message fed in pieces gives the result of one piece.
int sm4_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char* iv, int enc);
int sm4_ecb_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len);
int sm4_cbc_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len);
int sm4_cfb_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len);
int sm4_ofb_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len);

}  // namespace nationalcipher
