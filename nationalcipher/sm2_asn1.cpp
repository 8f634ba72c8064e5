#include "nationalcipher/sm2_asn1.h"

#include <openssl/asn1t.h>

#include <cstddef>

namespace nationalcipher {

// CBIGNUM: an INTEGER held as a big number that is cleared when freed.
ASN1_SEQUENCE(EC_SM2_SIG) = {
    ASN1_SIMPLE(EC_SM2_SIG, r, CBIGNUM),
    ASN1_SIMPLE(EC_SM2_SIG, s, CBIGNUM),
} ASN1_SEQUENCE_END(EC_SM2_SIG)

IMPLEMENT_ASN1_FUNCTIONS(EC_SM2_SIG)

}  // namespace nationalcipher
