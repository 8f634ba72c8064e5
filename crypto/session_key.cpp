#include "crypto/session_key.h"

#include <algorithm>
#include <cstring>

#include "crypto/aes_ecb.h"
#include "crypto/base64.h"
#include "foundation/text_wipe.h"

namespace crypto {

unsigned char kp[33] = {};

namespace {

// The AES-256 key of the derivation: these 32 ASCII characters as they stand,
// not the 16 bytes the hex digits would spell.
constexpr char kBuiltInKey[] = "3e91b0c57d28f4a6e0d9c31b85f27a4c";
static_assert(sizeof kBuiltInKey == 33);

constexpr std::size_t kSessionKeyBytes = 32;

}  // namespace

const unsigned char* getsessionkey(std::span<const uint8_t> keymaterial) {
  // Only the first two blocks of the decryption reach kp, and ECB decrypts
  // each block alone, so bytes after the 32nd are not decrypted at all.
  const std::size_t used = std::min(keymaterial.size(), kSessionKeyBytes);
  const ns_string::WipedString decrypted(
      aesdecryptecb(std::string_view(reinterpret_cast<const char*>(keymaterial.data()), used), kBuiltInKey));
  std::memset(kp, 0, sizeof kp);
  std::memcpy(kp, decrypted.data(), std::min(decrypted.size(), kSessionKeyBytes));
  return kp;
}

ns_string::WipedString wrappingKeyText(std::span<const uint8_t> keymaterial) {
  getsessionkey(keymaterial);
  ns_string::WipedString keyText(Base64::encode64(std::string_view(reinterpret_cast<const char*>(kp), kSessionKeyBytes)));
  keyText.resize(kSessionKeyBytes + 1, '\0');  // 32 characters (of 44) and a zero
  keyText.data()[kSessionKeyBytes] = '\0';
  return keyText;
}

std::string wrapWithSessionKey(std::string_view data, std::span<const uint8_t> keymaterial) noexcept {
  try {
    const ns_string::WipedString wrappingKey = wrappingKeyText(keymaterial);
    return Base64::encode64(aesencryptecb(data, wrappingKey.data()));
  } catch (...) {
    return {};
  }
}

}  // namespace crypto
