#include "crypto/session_key.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

#include "crypto/aes_ecb.h"
#include "crypto/base64.h"

namespace crypto {

unsigned char kp[33] = {};

namespace {

// The AES-256 key of the derivation: these 32 ASCII characters as they stand,
// not the 16 bytes the hex digits would spell.
constexpr char kBuiltInKey[] = "3e91b0c57d28f4a6e0d9c31b85f27a4c";
static_assert(sizeof kBuiltInKey == 33);

constexpr std::size_t kSessionKeyBytes = 32;

// Wipes a string that held key text when it goes out of scope.
struct WipedString {
  std::string text;
  ~WipedString() { OPENSSL_cleanse(text.data(), text.size()); }
};

}  // namespace

const unsigned char* getsessionkey(std::span<const uint8_t> keymaterial) {
  // Only the first two blocks of the decryption reach kp, and ECB decrypts
  // each block alone, so bytes after the 32nd are not decrypted at all.
  const std::size_t used = std::min(keymaterial.size(), kSessionKeyBytes);
  const WipedString decrypted{
      aesdecryptecb(std::string_view(reinterpret_cast<const char*>(keymaterial.data()), used), kBuiltInKey)};
  std::memset(kp, 0, sizeof kp);
  std::memcpy(kp, decrypted.text.data(), std::min(decrypted.text.size(), kSessionKeyBytes));
  return kp;
}

std::string wrapWithSessionKey(std::string_view data, std::span<const uint8_t> keymaterial) noexcept {
  char wrappingKey[33] = {};
  try {
    getsessionkey(keymaterial);
    const WipedString keyText{Base64::encode64(std::string_view(reinterpret_cast<const char*>(kp), kSessionKeyBytes))};
    std::memcpy(wrappingKey, keyText.text.data(), std::min<std::size_t>(32, keyText.text.size()));
    std::string wrapped = Base64::encode64(aesencryptecb(data, wrappingKey));
    OPENSSL_cleanse(wrappingKey, sizeof wrappingKey);
    return wrapped;
  } catch (...) {
    OPENSSL_cleanse(wrappingKey, sizeof wrappingKey);
    return {};
  }
}

}  // namespace crypto
