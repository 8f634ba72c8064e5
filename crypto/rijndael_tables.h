// Constant tables of the table-driven AES: each entry a 32-bit value held in
// an unsigned 64-bit word (upper half zero), bytes listed from the top down.
#pragma once

#include <array>
#include <cstdint>

namespace crypto {

using RijndaelTable = std::array<uint64_t, 256>;

// Te0[x] = 2.S[x], S[x], S[x], 3.S[x]; Te1..Te3 are Te0 rotated right by 8,
// 16, 24 bits; Te4[x] = S[x] in all four bytes.
extern const RijndaelTable Te0, Te1, Te2, Te3, Te4;
// Td0[x] = 14.Si[x], 9.Si[x], 13.Si[x], 11.Si[x]; Td1..Td3 rotated as above;
// Td4[x] = Si[x] in all four bytes.
extern const RijndaelTable Td0, Td1, Td2, Td3, Td4;
// Round constants 0x01, 0x02, ..., 0x1B, 0x36 in the top byte.
extern const std::array<uint64_t, 10> rcon;

}  // namespace crypto
