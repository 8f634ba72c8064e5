/*
 * Builds OpenSSL cipher-method records for SM4 in four modes and supplies their key-setup and
 * cipher callbacks. makeRecord fills one record per mode with sm4_init_key, a per-mode cipher
 * function and a context area for the round keys; schedule reads those keys back from each cipher
 * context. sm4_init_key must run with a key before any cipher call, since every callback encrypts
 * with the schedule it leaves. CBC, CFB and OFB keep their running register in the context's IV,
 * and CFB and OFB also keep their place in the key-stream block in OpenSSL's num, so successive
 * calls continue one message.
 */
#include "nationalcipher/e_sm4.h"

#include <openssl/crypto.h>

#include <cstdint>
#include <cstring>

#include "crypto/openssl_ptr.h"
#include "nationalcipher/sm4.h"

namespace nationalcipher {

namespace {

// One 32-bit word per round key; OpenSSL allocates this many bytes of cipher data for each
// context.
constexpr int kContextSize = static_cast<int>(kSm4Rounds * sizeof(uint32_t));

uint32_t* schedule(EVP_CIPHER_CTX* ctx) { return static_cast<uint32_t*>(EVP_CIPHER_CTX_get_cipher_data(ctx)); }

using CipherFunction = int (*)(EVP_CIPHER_CTX*, unsigned char*, const unsigned char*, std::size_t);

// If any setter fails, the owning pointer frees the half-built record and null is returned, which
// the calling getter then keeps in its static.
crypto::EvpCipherMethPtr makeRecord(int blockSize, int ivLength, unsigned long mode, CipherFunction doCipher) {
  crypto::EvpCipherMethPtr c(EVP_CIPHER_meth_new(kNidSm4, blockSize, static_cast<int>(kSm4KeyLength)));
  if (!c || EVP_CIPHER_meth_set_iv_length(c.get(), ivLength) != 1 || EVP_CIPHER_meth_set_flags(c.get(), mode) != 1 ||
      EVP_CIPHER_meth_set_init(c.get(), sm4_init_key) != 1 ||
      EVP_CIPHER_meth_set_do_cipher(c.get(), doCipher) != 1 ||
      EVP_CIPHER_meth_set_impl_ctx_size(c.get(), kContextSize) != 1 ||
      EVP_CIPHER_meth_set_set_asn1_params(c.get(), EVP_CIPHER_set_asn1_iv) != 1 ||
      EVP_CIPHER_meth_set_get_asn1_params(c.get(), EVP_CIPHER_get_asn1_iv) != 1) {
    return nullptr;
  }
  return c;
}

// CFB (128-bit feedback) and OFB over any length: a new key-stream block is
// made whenever the position within the block (OpenSSL's `num`) is back at 0.
template <bool Feedback>
int streamCipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len) {
  const uint32_t* rk = schedule(ctx);
  unsigned char* iv = EVP_CIPHER_CTX_iv_noconst(ctx);
  const bool encrypting = EVP_CIPHER_CTX_is_encrypting(ctx) == 1;
  int num = EVP_CIPHER_CTX_get_num(ctx);
  // A negative num is taken as the start of a block. Reducing modulo the block length keeps n a
  // valid index into iv.
  std::size_t n = num < 0 ? 0 : static_cast<std::size_t>(num) % kSm4BlockLength;
  auto oneByte = [&](std::size_t i) {
    // At position 0 the register is encrypted in place to make the next key-stream block. OFB
    // keeps that output as its register, while CFB overwrites it byte by byte with cipher text.
    if (n == 0) SM4EncryptBlock(iv, iv, rk);
    const unsigned char c = in[i];
    out[i] = static_cast<unsigned char>(iv[n] ^ c);
    if (Feedback) iv[n] = encrypting ? out[i] : c;  // the register collects the cipher text
    n = (n + 1) % kSm4BlockLength;
  };
  std::size_t i = 0;
  for (; i < len && n != 0; ++i) oneByte(i);  // the rest of a key-stream block begun before
  // Whole blocks at once, with the same result as byte by byte.
  unsigned char block[kSm4BlockLength];
  // i never passes len, so len - i cannot underflow. For example, len 40 starting at n 0 runs two
  // whole blocks, then 8 single bytes, leaving num at 8.
  for (; len - i >= kSm4BlockLength; i += kSm4BlockLength) {
    SM4EncryptBlock(iv, iv, rk);  // the key stream
    // Encrypting CFB builds the cipher text in the register itself, since that cipher text is the
    // next register. The other cases copy the input first.
    if (Feedback && encrypting) {
      SM4Xor(iv, in + i);  // the cipher text, which is also the next register
      std::memcpy(out + i, iv, kSm4BlockLength);
    } else {
      std::memcpy(block, in + i, sizeof block);  // kept, so that out may be in
      std::memcpy(out + i, iv, kSm4BlockLength);
      SM4Xor(out + i, block);
      // Decrypting CFB makes the saved cipher-text input the next register. OFB keeps the
      // encrypted register unchanged.
      if (Feedback) std::memcpy(iv, block, kSm4BlockLength);
    }
  }
  // The copy may hold plaintext, so it is wiped before the frame is left.
  OPENSSL_cleanse(block, sizeof block);
  for (; i < len; ++i) oneByte(i);
  // Saving n lets the next call resume mid-block. For example, after 5 bytes num is 5, and the
  // next call uses iv[5] to iv[15] before making a new block.
  EVP_CIPHER_CTX_set_num(ctx, static_cast<int>(n));
  return 1;
}

}  // namespace

int sm4_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int) {
  // A null key leaves the schedule as it was, so a call that only supplies a new IV keeps the
  // round keys.
  if (key != nullptr) SM4InitKey(key, schedule(ctx));
  return 1;
}

int sm4_ecb_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len) {
  const uint32_t* rk = schedule(ctx);
  const bool encrypting = EVP_CIPHER_CTX_is_encrypting(ctx) == 1;
  // Bytes past the last whole block are neither read nor written.
  for (std::size_t i = 0; i + kSm4BlockLength <= len; i += kSm4BlockLength) {
    if (encrypting) {
      SM4EncryptBlock(in + i, out + i, rk);
    } else {
      SM4DecryptBlock(in + i, out + i, rk);
    }
  }
  return 1;
}

int sm4_cbc_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len) {
  const uint32_t* rk = schedule(ctx);
  unsigned char* iv = EVP_CIPHER_CTX_iv_noconst(ctx);
  const bool encrypting = EVP_CIPHER_CTX_is_encrypting(ctx) == 1;
  unsigned char block[kSm4BlockLength];
  for (std::size_t i = 0; i + kSm4BlockLength <= len; i += kSm4BlockLength) {
    if (encrypting) {
      // The register becomes E(in xor IV): the output block and the next IV.
      SM4Xor(iv, in + i);
      SM4EncryptBlock(iv, iv, rk);
      std::memcpy(out + i, iv, kSm4BlockLength);
    } else {
      std::memcpy(block, in + i, sizeof block);  // kept, so that out may be in
      SM4DecryptBlock(block, out + i, rk);
      SM4Xor(out + i, iv);
      // The saved cipher-text block becomes the IV for the next block and, after the loop, for the
      // next call.
      std::memcpy(iv, block, kSm4BlockLength);
    }
  }
  OPENSSL_cleanse(block, sizeof block);
  return 1;
}

int sm4_cfb_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len) {
  return streamCipher<true>(ctx, out, in, len);
}

int sm4_ofb_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len) {
  return streamCipher<false>(ctx, out, in, len);
}

const EVP_CIPHER* EVP_veil_sm4_ecb() {
  static const crypto::EvpCipherMethPtr sm4_ecb = makeRecord(16, 0, EVP_CIPH_ECB_MODE, sm4_ecb_cipher);
  return sm4_ecb.get();
}

const EVP_CIPHER* EVP_veil_sm4_cbc() {
  static const crypto::EvpCipherMethPtr sm4_cbc = makeRecord(16, 16, EVP_CIPH_CBC_MODE, sm4_cbc_cipher);
  return sm4_cbc.get();
}

const EVP_CIPHER* EVP_veil_sm4_cfb() {
  // CFB and OFB use block size 1, so OpenSSL passes data of any length to streamCipher without
  // padding.
  static const crypto::EvpCipherMethPtr sm4_cfb = makeRecord(1, 16, EVP_CIPH_CFB_MODE, sm4_cfb_cipher);
  return sm4_cfb.get();
}

const EVP_CIPHER* EVP_veil_sm4_ofb() {
  static const crypto::EvpCipherMethPtr sm4_ofb = makeRecord(1, 16, EVP_CIPH_OFB_MODE, sm4_ofb_cipher);
  return sm4_ofb.get();
}

}  // namespace nationalcipher
