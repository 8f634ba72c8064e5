#include "nationalcipher/sm3_hex_digest.h"

#include <openssl/evp.h>

#include "nationalcipher/m_sm3.h"

namespace nationalcipher {

std::string sm3hex(std::string_view bytes) noexcept {
  const EVP_MD* md = EVP_veil_sm3();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (md == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr) != 1 || length == 0) {
    return {};
  }
  try {
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
      hex += "0123456789ABCDEF"[digest[i] >> 4];
      hex += "0123456789ABCDEF"[digest[i] & 0x0F];
    }
    return hex;
  } catch (...) {
    return {};
  }
}

}  // namespace nationalcipher
