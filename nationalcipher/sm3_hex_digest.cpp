/*
 * Hashes the bytes in one EVP_Digest call with the SM3 record from m_sm3.h and turns the digest
 * into hex text; every failure gives an empty string.
 */
#include "nationalcipher/sm3_hex_digest.h"

#include <openssl/evp.h>

#include "crypto/hex_codec.h"
#include "nationalcipher/m_sm3.h"

namespace nationalcipher {

std::string sm3hex(std::string_view bytes) noexcept {
  const EVP_MD* md = EVP_veil_sm3();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A zero digest length is refused as well, so an empty result always means failure.
  if (md == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr) != 1 || length == 0) {
    return {};
  }
  try {
    return crypto::string2hex(std::string_view(reinterpret_cast<const char*>(digest), length));
  } catch (...) {
    return {};
  }
}

}  // namespace nationalcipher
