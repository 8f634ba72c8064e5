/*
 * Checks the DER key and the data length, then loads the key and hands it to the shared public-key
 * encryption, the owning pointer freeing it afterwards.
 */
#include "crypto/rsa_encrypt.h"

#include "crypto/rsa_key_loading.h"
#include "crypto/rsa_public_encrypt.h"

namespace crypto {

namespace {
constexpr std::size_t kMaxData = 128;
}  // namespace

std::string RsaEncrypt(std::string_view derkey, std::string_view data, int padding) noexcept {
  if (data.empty() || derkey.empty() || data.size() > kMaxData) return {};
  return RsaEncrypt(rsaPublicKeyFromDer(derkey), data, padding);
}

std::string RsaEncrypt(EvpPkeyPtr key, std::string_view data, int padding) noexcept {
  return rsaPublicEncrypt(key.get(), data, padding);
}

}  // namespace crypto
