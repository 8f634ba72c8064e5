#include "nationalcipher/sm2_key_text.h"

#include <openssl/bn.h>
#include <openssl/x509.h>

#include <string>

#include "crypto/base64.h"
#include "crypto/countsubstr.h"
#include "nationalcipher/sm2_lib.h"
#include "nationalcipher/sm2_x509.h"

namespace nationalcipher {

namespace {

// True when `text` has odd length and its middle character is "|" (tested
// first) or "," and occurs only once, so both halves have the same length.
bool isCoordinateForm(std::string_view text) {
  if (text.size() % 2 == 0) return false;
  const char middle = text[(text.size() - 1) / 2];
  if (middle == '|') return crypto::countsubstr(text, "|") == 1;
  if (middle == ',') return crypto::countsubstr(text, ",") == 1;
  return false;
}

// The number named by the leading hex digits of `half`; null when there are none.
crypto::BignumPtr readCoordinate(std::string_view half) {
  const std::string text(half);
  BIGNUM* number = nullptr;
  if (BN_hex2bn(&number, text.c_str()) == 0) return nullptr;
  return crypto::BignumPtr(number);
}

crypto::EcKeyPtr keyFromCoordinates(std::string_view text) {
  const std::size_t separator = text.find_first_of(",|");
  const crypto::BignumPtr x = readCoordinate(text.substr(0, separator));
  const crypto::BignumPtr y = readCoordinate(text.substr(separator + 1));
  return EC_KEY_from_BN(x.get(), y.get(), nullptr);
}

crypto::EcKeyPtr keyFromCertificate(std::string_view text) {
  const std::string der = crypto::Base64::decode64(text);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  const crypto::X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  return EC_KEY_from_X509(cert.get());
}

}  // namespace

crypto::EcKeyPtr readSm2KeyText(std::string_view keyText) noexcept {
  try {
    return isCoordinateForm(keyText) ? keyFromCoordinates(keyText) : keyFromCertificate(keyText);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace nationalcipher
