// Two-key triple DES (keys K1, K2, K1) in ECB mode, and the 30-byte DER key
// block that carries a freshly drawn key pair:
//   30 1C  04 10 K1 K2  04 08 99 99 99 99 99 99 99 99
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crypto {

inline constexpr std::size_t kDesKeyBlockSize = 30;
inline constexpr std::size_t kDesKeyPairSize = 16;

// DesEcb zero-fills `data` to a multiple of 8 bytes (no extra block when it is
// one already) and runs each 8-byte block through two-key triple DES.
// Encrypting (`direction` non-zero): draws a new key pair from the crypto
// library's generator (odd parity on every byte), writes the 30-byte key block
// at the start of `keyblock` and nothing more, and returns the upper-case hex
// text of the cipher text, 16 digits per block; `key` is not read.
// Decrypting (`direction` 0): takes K1 and K2 from the first 16 bytes of `key`
// as they are, leaves `keyblock` alone, and returns the plain bytes with any
// padding zeros. Returns an empty string, touching nothing, for empty data, a
// `keyblock` shorter than 30 bytes when encrypting, a `key` shorter than 16
// bytes when decrypting, a generator that cannot deliver, or no memory.
// Never throws.
std::string DesEcb(std::string_view data, int direction, std::span<uint8_t> keyblock,
                   std::span<const uint8_t> key) noexcept;

// OneCount returns the number of 1 bits in `x`.
int OneCount(uint32_t x) noexcept;

// conv returns `x` with bit 0 inverted.
int conv(int x) noexcept;

}  // namespace crypto
