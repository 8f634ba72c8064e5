// AES-256 in ECB mode over byte strings, on the system's own block cipher.
#pragma once

#include <string>
#include <string_view>

namespace crypto {

// aesencryptecb appends 16 - (n mod 16) zero bytes to the n bytes of `data`
// (a whole zero block when n is a multiple of 16, so 1 to 16 bytes) and
// returns the AES-256-ECB encryption: 16 * (n / 16 + 1) bytes. The key is the
// 32 bytes at `key` as they stand (zero bytes included), or 32 zero bytes when
// `key` is null; a non-null `key` must have 32 readable bytes. Never fails
// other than by std::bad_alloc.
std::string aesencryptecb(std::string_view data, const char* key);

// aesdecryptecb returns the AES-256-ECB decryption of `data` in 16-byte
// blocks, a last partial block completed with zero bytes first:
// 16 * ceil(n / 16) bytes, no padding removed. Key as for aesencryptecb.
std::string aesdecryptecb(std::string_view data, const char* key);

}  // namespace crypto
