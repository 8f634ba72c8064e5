// The SM3 cryptographic hash (GB/T 32905): 64-byte blocks, a 32-byte digest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nationalcipher {

inline constexpr std::size_t kSm3DigestLength = 32;
inline constexpr std::size_t kSm3BlockLength = 64;

// The running state of one SM3 computation. Plain words and no pointers, so a
// byte-for-byte copy is a complete copy.
struct SM3_CTX {
  uint32_t V[8];     // chaining value A..H
  uint32_t Nl;       // low 32 bits of the number of message bits absorbed
  uint32_t Nh;       // high 32 bits of that number
  uint32_t W[68];    // W0..W15: the block being collected (big-endian words); W16..W67: expansion
  uint32_t W1[64];   // W'j = Wj xor Wj+4
};

// SM3_Init sets the chaining value to the standard's initial value and every
// other field to zero. Returns 1, or 0 for a null context.
int SM3_Init(SM3_CTX* c);

// SM3_Update absorbs `len` bytes of `data`, compressing each block as soon as
// its last byte arrives. Returns 1; 0 (nothing absorbed) for a null context or
// for null data with a non-zero length. Null data with length 0 changes nothing.
int SM3_Update(SM3_CTX* c, const void* data, std::size_t len);

// SM3_Transform compresses the block held in W0..W15 into the chaining value.
void SM3_Transform(SM3_CTX* c);

// SM3_Final pads the message, compresses the last block and writes the 32-byte
// digest to `md`. Returns 1; 0 for a null context or output (context unchanged,
// so it can still be finished later), and 0 for a bit count that is no whole
// number of bytes, which only a count set by hand can be and no padding could
// complete (context unchanged). The context must be initialised again before
// reuse.
int SM3_Final(SM3_CTX* c, unsigned char* md);

// SM3 writes the digest of `len` bytes of `data` to `md` (32 bytes) and returns `md`.
unsigned char* SM3(const void* data, std::size_t len, unsigned char* md);

// ROL returns `a` rotated left by `n` mod 32 bits.
constexpr uint32_t ROL(uint32_t a, unsigned n) {
  n &= 31;
  return n == 0 ? a : (a << n) | (a >> (32 - n));
}

}  // namespace nationalcipher
