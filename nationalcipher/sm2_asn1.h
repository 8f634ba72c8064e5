// The SM2 signature record and its DER form: SEQUENCE { r INTEGER, s INTEGER }.
#pragma once

#include <openssl/asn1.h>
#include <openssl/bn.h>

#include <memory>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

// An SM2 signature: r then s. Both numbers are wiped when the record is freed.
struct EC_SM2_SIG {
  BIGNUM* r;
  BIGNUM* s;
};

DECLARE_ASN1_ITEM(EC_SM2_SIG)

// OpenSSL's item functions on EC_SM2_SIG_it, with OpenSSL's conventions:
// EC_SM2_SIG_new returns a record with r and s present and zero (null when out
// of memory); EC_SM2_SIG_free accepts null; d2i_EC_SM2_SIG decodes one record
// from the start of *in (bytes after it are left unread) and returns null if
// it does not decode; i2d_EC_SM2_SIG returns the DER length (and writes or
// allocates as i2d does), or a negative value on failure.
EC_SM2_SIG* EC_SM2_SIG_new();
void EC_SM2_SIG_free(EC_SM2_SIG* sig);
EC_SM2_SIG* d2i_EC_SM2_SIG(EC_SM2_SIG** sig, const unsigned char** in, long len);
int i2d_EC_SM2_SIG(const EC_SM2_SIG* sig, unsigned char** out);

using EcSm2SigPtr = std::unique_ptr<EC_SM2_SIG, crypto::OpensslDeleter<EC_SM2_SIG_free>>;

}  // namespace nationalcipher
