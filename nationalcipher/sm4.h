// The SM4 block cipher (GB/T 32907): 128-bit blocks, a 128-bit key, 32 rounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nationalcipher {

inline constexpr std::size_t kSm4BlockLength = 16;
inline constexpr std::size_t kSm4KeyLength = 16;
inline constexpr std::size_t kSm4Rounds = 32;

// SM4InitKey loads the 16-byte `key` as four big-endian words and expands
// them into the 32 round keys `rk` (one schedule serves both directions).
void SM4InitKey(const unsigned char key[16], uint32_t rk[32]);

// SMS4ExternKey expands the four key words `mk` into the round keys `rk`.
void SMS4ExternKey(const uint32_t mk[4], uint32_t rk[32]);

// SM4EncryptBlock and SM4DecryptBlock transform one 16-byte block under the
// schedule `rk`. The input is copied first, so `in` and `out` may be the same.
void SM4EncryptBlock(const unsigned char in[16], unsigned char out[16], const uint32_t rk[32]);
void SM4DecryptBlock(const unsigned char in[16], unsigned char out[16], const uint32_t rk[32]);

// SM4_T is the round transform T(x) = L(tau(x)); SM4_T2 the key-schedule
// transform T'(x) = L'(tau(x)), in time and memory accesses that do not
// depend on x (its inputs are the key's own words).
uint32_t SM4_T(uint32_t x);
uint32_t SM4_T2(uint32_t x);

// SM4Xor sets a ^= b over 16 bytes.
void SM4Xor(unsigned char a[16], const unsigned char b[16]);

// SM4_F returns X0 xor T(X1 xor X2 xor X3 xor rk) for the state words `x`.
uint32_t SM4_F(const uint32_t x[4], uint32_t rk);

// ChangeEndian reverses the byte order of each whole 32-bit word of the first
// `len` bytes of `buf`; 1 to 3 trailing bytes stay as they are.
void ChangeEndian(unsigned char* buf, uint8_t len);

}  // namespace nationalcipher
