/*
 * Reads an SM2 public key from text, wraps it in a container that carries the SM2 engine, and
 * encrypts through EVP_PKEY_encrypt in two calls: one with a null output to learn the length, then
 * one into a string of that size. Any failure, refusal or exception ends in an empty string.
 */
#include "nationalcipher/sm2_encrypt_key_text.h"

#include <openssl/evp.h>

#include "crypto/openssl_ptr.h"
#include "nationalcipher/sm2_key_text.h"
#include "nationalcipher/sm2_lib.h"

namespace nationalcipher {

namespace {

std::string encrypt(crypto::EcKeyPtr key, std::string_view message) {
  if (!key) return {};
  const crypto::EvpPkeyPtr container = EVP_PKEY_SM2_init(key);
  if (!container) return {};
  const crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(container.get(), nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0) return {};
  const auto* in = reinterpret_cast<const unsigned char*>(message.data());
  std::size_t length = 0;
  // A length of 0 from the size query means the SM2 encryption refused the input, for instance an
  // empty message, so it counts as failure.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &length, in, message.size()) <= 0 || length == 0) return {};
  std::string out(length, '\0');
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, in, message.size()) <= 0 ||
      length == 0) {
    return {};
  }
  // Shrinks the string to the length that the second call actually wrote.
  out.resize(length);
  return out;
}

}  // namespace

std::string sm2EncryptUnderKeyText(std::string_view keyText, std::string_view message) noexcept {
  std::string cipherText;
  try {
    cipherText = encrypt(readSm2KeyText(keyText), message);
  } catch (...) {
    cipherText.clear();
  }
  EVP_sm2_cleanup();
  return cipherText;
}

}  // namespace nationalcipher
