/*
 * Builds an SM2 key from a certificate's subject public key by reading the bit string's x and y
 * coordinates and passing them to EC_KEY_from_BN.
 */
#include "nationalcipher/sm2_x509.h"

#include "nationalcipher/sm2.h"
#include "nationalcipher/sm2_lib.h"

namespace nationalcipher {

crypto::EcKeyPtr EC_KEY_from_X509(const X509* cert) {
  const ASN1_BIT_STRING* bits = cert == nullptr ? nullptr : X509_get0_pubkey_bitstr(cert);
  if (bits == nullptr || ASN1_STRING_length(bits) < static_cast<int>(kSm2PointLength)) return nullptr;
  const unsigned char* point = ASN1_STRING_get0_data(bits);
  // Byte 0, the point's form marker, is skipped; the length check above keeps both 32-byte reads
  // inside the bit string.
  crypto::BignumPtr x(BN_bin2bn(point + 1, 32, nullptr));
  crypto::BignumPtr y(BN_bin2bn(point + 33, 32, nullptr));
  return EC_KEY_from_BN(x.get(), y.get(), nullptr);
}

}  // namespace nationalcipher
