// The DER form of a signature record, for handing our signatures to OpenSSL.
#pragma once

#include <cstddef>
#include <string>

#include "crypto/openssl_ptr.h"
#include "nationalcipher/sm2_asn1.h"

namespace sm2test {

// i2d_EC_SM2_SIG of `sig` as bytes; empty when it does not encode.
inline std::string signatureDer(const nationalcipher::EC_SM2_SIG* sig) {
  unsigned char* der = nullptr;
  const int length = nationalcipher::i2d_EC_SM2_SIG(sig, &der);
  const crypto::OpensslBytesPtr owned(der);
  if (length <= 0 || der == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
}

}  // namespace sm2test
