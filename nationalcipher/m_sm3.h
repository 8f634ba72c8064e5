// The SM3 digest record for OpenSSL's generic digest interface (EVP_Digest*).
#pragma once

#include <openssl/evp.h>

namespace nationalcipher {

// The private numeric identifier of the SM3 digest record.
inline constexpr int kNidSm3 = 101973;

// EVP_veil_sm3 returns the SM3 digest record: type 101973, 32-byte output,
// 64-byte blocks, context data of 576 bytes holding an SM3_CTX. The same
// process-wide object on every call (made on first use, freed at exit); null
// only if OpenSSL could not allocate it. The caller never frees it. OpenSSL
// copies a digest context of this record bytewise, which is complete.
const EVP_MD* EVP_veil_sm3();

}  // namespace nationalcipher
