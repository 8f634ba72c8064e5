/*
 * Hashes with MD5 through the one-shot EVP digest and hex-encodes the 16 bytes; the text version
 * first converts to UTF-8, held in a self-wiping string.
 */
#include "crypto/md5_hex_digest.h"

#include <openssl/evp.h>

#include "crypto/hex_codec.h"
#include "foundation/ns_string.h"
#include "foundation/text_wipe.h"

namespace crypto {

std::string md5hex(std::string_view bytes) noexcept {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A length other than 16 counts as failure, so the result is 32 digits or empty.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16) return {};
  try {
    return string2hex(std::string_view(reinterpret_cast<const char*>(digest), length));
  } catch (...) {
    return {};
  }
}

icu::UnicodeString md5HexDigest(const icu::UnicodeString& text) noexcept {
  try {
    const ns_string::WipedString utf8 = ns_string::utf8UpToFirstZero(text);
    return icu::UnicodeString::fromUTF8(md5hex(utf8.view()));
  } catch (...) {
    return {};
  }
}

}  // namespace crypto
