// Table-driven AES (FIPS-197) block cipher for 128-, 192- and 256-bit keys.
#pragma once

#include <cstdint>
#include <span>

namespace crypto {

// Round keys: one 32-bit word of the expanded key per unsigned 64-bit entry.
// 60 entries hold the schedule of any key size (4 * (14 + 1) for 256 bits).
inline constexpr int kRoundKeyWords = 60;
using RoundKeys = std::span<uint64_t, kRoundKeyWords>;
using ConstRoundKeys = std::span<const uint64_t, kRoundKeyWords>;

// rijndaelSetupEncrypt writes the encryption schedule of the first
// keybits / 8 bytes of `key` into `rk` and returns the number of rounds: 10, 12
// or 14 for 128, 192 or 256 bits. Returns 0 (no usable schedule) for any other
// size or when `key` is shorter than keybits / 8 bytes.
int rijndaelSetupEncrypt(RoundKeys rk, std::span<const uint8_t> key, int keybits);

// rijndaelSetupDecrypt is rijndaelSetupEncrypt for the decryption schedule
// (the equivalent inverse cipher); same rounds, same 0 on failure.
int rijndaelSetupDecrypt(RoundKeys rk, std::span<const uint8_t> key, int keybits);

// rijndaelEncrypt encrypts one block under an encryption schedule with the
// rounds its set-up returned. `in` and `out` may be the same block.
void rijndaelEncrypt(ConstRoundKeys rk, int nrounds, std::span<const uint8_t, 16> in, std::span<uint8_t, 16> out);

// rijndaelDecrypt decrypts one block under a decryption schedule with the
// rounds its set-up returned. `in` and `out` may be the same block.
void rijndaelDecrypt(ConstRoundKeys rk, int nrounds, std::span<const uint8_t, 16> in, std::span<uint8_t, 16> out);

}  // namespace crypto
