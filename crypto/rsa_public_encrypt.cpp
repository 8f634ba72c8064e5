/*
 * Encrypts one message under the RSA key of a container through an EVP context with the caller's
 * padding code. It returns exactly k cipher bytes, or an empty string on any failure.
 */
#include "crypto/rsa_public_encrypt.h"

#include <openssl/rsa.h>

#include "crypto/openssl_ptr.h"

namespace crypto {

std::string rsaPublicEncrypt(EVP_PKEY* key, std::string_view data, int padding) noexcept {
  if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return {};
  const int size = EVP_PKEY_get_size(key);
  // Input longer than the modulus is refused before any library call; with a 128-byte key, 129
  // bytes of data give an empty result.
  if (size <= 0 || data.size() > static_cast<std::size_t>(size)) return {};
  const auto k = static_cast<std::size_t>(size);

  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), padding) <= 0) {
    return {};
  }
  OpensslBytesPtr buffer(static_cast<unsigned char*>(OPENSSL_malloc(k)));
  if (!buffer) return {};
  std::size_t written = k;
  // An empty message still needs a valid input pointer.
  const auto* in = reinterpret_cast<const unsigned char*>(data.empty() ? "" : data.data());
  // A result shorter than k counts as a failure too, so every non-empty return has the modulus
  // size.
  if (EVP_PKEY_encrypt(ctx.get(), buffer.get(), &written, in, data.size()) <= 0 || written != k) return {};
  try {
    return std::string(reinterpret_cast<const char*>(buffer.get()), k);
  } catch (...) {
    return {};
  }
}

}  // namespace crypto
