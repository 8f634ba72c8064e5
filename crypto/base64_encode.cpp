/*
 * Wraps the crypto library's block encoder with size limits and memory checks so that every
 * failure becomes an empty string.
 */
#include "crypto/base64_encode.h"

#include <openssl/evp.h>

#include <climits>

#include "crypto/openssl_ptr.h"

namespace crypto {

namespace {
// The longest input whose encoding and terminating zero still fit an int.
constexpr std::size_t kMaxInput = (INT_MAX - 1) / 4 * 3;
}  // namespace

std::string Base64Encode(std::string_view bytes) noexcept {
  if (bytes.empty() || bytes.size() > kMaxInput) return {};
  // Room for the encoding and the zero EVP_EncodeBlock writes after it. Example: 5 bytes need 9.
  const std::size_t room = 4 * ((bytes.size() + 2) / 3) + 1;
  OpensslBytesPtr buffer(static_cast<unsigned char*>(OPENSSL_malloc(room)));
  if (!buffer) return {};
  const int written = EVP_EncodeBlock(buffer.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  if (written <= 0) return {};
  // Building the string can throw, which would break noexcept, so any exception turns into an
  // empty result.
  try {
    return std::string(reinterpret_cast<const char*>(buffer.get()), static_cast<std::size_t>(written));
  } catch (...) {
    return {};
  }
}

}  // namespace crypto
