#include "crypto/rsa_encrypt.h"

#include <climits>

#include "crypto/openssl_ptr.h"
#include "crypto/rsa_public_encrypt.h"

namespace crypto {

namespace {
constexpr std::size_t kMaxData = 128;
}  // namespace

std::string RsaEncrypt(std::string_view derkey, std::string_view data, int padding) noexcept {
  if (data.empty() || derkey.empty() || data.size() > kMaxData || derkey.size() > LONG_MAX) return {};
  // d2i_PublicKey reads an RSA key as PKCS#1 RSAPublicKey and stops after the
  // first complete structure.
  const auto* p = reinterpret_cast<const unsigned char*>(derkey.data());
  EvpPkeyPtr key(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(derkey.size())));
  if (!key) return {};
  return rsaPublicEncrypt(key.get(), data, padding);
}

}  // namespace crypto
