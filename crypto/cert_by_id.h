// The built-in RSA public keys, chosen by certificate id.
#pragma once

#include <string>

namespace crypto {

// GetCertByID returns the built-in key text (base64 of a DER PKCS#1
// RSAPublicKey) for id 1, and an empty text for every other id. The caller owns
// the copy. The built-in text of id 1 does not parse as an RSA key, so
// encryption under it gives no result; tests install a working key through
// cert_by_id_seam.h.
std::string GetCertByID(int id);

}  // namespace crypto
