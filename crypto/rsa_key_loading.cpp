#include "crypto/rsa_key_loading.h"

#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <climits>
#include <string>

#include "crypto/hex_codec.h"

namespace crypto {

namespace {

// A container holding its own reference to `rsa`; null when none can be made
// or the key cannot be put into it.
EvpPkeyPtr containerFor(RSA* rsa) {
  EvpPkeyPtr key(EVP_PKEY_new());
  if (!key || EVP_PKEY_set1_RSA(key.get(), rsa) != 1) return nullptr;
  return key;
}

// PKCS#1 RSAPrivateKey only: d2i_PrivateKey would also take PKCS#8.
EvpPkeyPtr rsaPrivateKeyFromDer(std::string_view der) {
  if (der.size() > LONG_MAX) return nullptr;
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  RsaPtr rsa(d2i_RSAPrivateKey(nullptr, &p, static_cast<long>(der.size())));
  if (!rsa) return nullptr;
  return containerFor(rsa.get());
}

}  // namespace

EvpPkeyPtr rsaPublicKeyFromDer(std::string_view der) noexcept {
  if (der.empty() || der.size() > LONG_MAX) return nullptr;
  // d2i_PublicKey reads an RSA key as PKCS#1 RSAPublicKey and stops after the
  // first complete structure.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return EvpPkeyPtr(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size())));
}

EvpPkeyPtr GetRSAKey(std::string_view hexkey, int flag) noexcept {
  try {
    const std::string der = hex2string(hexkey.substr(0, hexkey.find('\0')));
    if (der.empty()) return nullptr;
    return flag == 0 ? rsaPublicKeyFromDer(der) : rsaPrivateKeyFromDer(der);
  } catch (...) {
    return nullptr;
  }
}

EvpPkeyPtr rsaPublicKeyFromModulus(std::string_view hexmodulus, uint32_t exponent) noexcept {
  try {
    const std::string modulus = hex2string(hexmodulus.substr(0, hexmodulus.find('\0')));
    if (modulus.empty() || modulus.size() > INT_MAX) return nullptr;
    RsaPtr rsa(RSA_new());
    BignumPtr e(BN_new());
    BignumPtr n(BN_bin2bn(reinterpret_cast<const unsigned char*>(modulus.data()), static_cast<int>(modulus.size()),
                          nullptr));
    if (!rsa || !e || !n || BN_set_word(e.get(), exponent) != 1) return nullptr;
    // RSA_set0_key takes both numbers on success.
    if (RSA_set0_key(rsa.get(), n.get(), e.get(), nullptr) != 1) return nullptr;
    n.release();
    e.release();
    return containerFor(rsa.get());
  } catch (...) {
    return nullptr;
  }
}

}  // namespace crypto
