// The session key derived from the page's key material, and the wrapping of
// output bytes under it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/text_wipe.h"

namespace crypto {

// The process-wide session key: 32 key bytes and a terminating zero that stays
// zero. Rewritten by every derivation, shared by all instances, unlocked: use
// it on the host's thread right after deriving it.
extern unsigned char kp[33];

// getsessionkey decrypts `keymaterial` (any length, zero bytes included) with
// AES-256-ECB under the built-in key string, zeroes `kp` and copies the first
// min(32, 16 * ceil(n / 16)) decrypted bytes into it; returns `kp`, which the
// process owns. Never fails other than by std::bad_alloc (kp is then unchanged).
const unsigned char* getsessionkey(std::span<const uint8_t> keymaterial);

// wrappingKeyText derives the session key from `keymaterial` (rewriting kp)
// and returns the key both wrappings take: the first 32 characters of the
// base64 text of kp, then a zero byte (33 bytes). Throws only std::bad_alloc.
ns_string::WipedString wrappingKeyText(std::span<const uint8_t> keymaterial);

// wrapWithSessionKey derives the session key from `keymaterial`, takes the
// first 32 characters of the base64 text of `kp` as an AES-256 key, encrypts
// `data` with aesencryptecb (1 to 16 zero bytes appended) and returns the
// base64 text of the cipher text: 4 * ceil(16 * (n / 16 + 1) / 3) characters.
// Returns an empty string only when memory runs out. The caller owns the result.
std::string wrapWithSessionKey(std::string_view data, std::span<const uint8_t> keymaterial) noexcept;

}  // namespace crypto
