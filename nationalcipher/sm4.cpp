#include "nationalcipher/sm4.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>
#include <utility>

namespace nationalcipher {

namespace {

constexpr unsigned char SM4_S[256] = {
    0xD6, 0x90, 0xE9, 0xFE, 0xCC, 0xE1, 0x3D, 0xB7, 0x16, 0xB6, 0x14, 0xC2, 0x28, 0xFB, 0x2C, 0x05,
    0x2B, 0x67, 0x9A, 0x76, 0x2A, 0xBE, 0x04, 0xC3, 0xAA, 0x44, 0x13, 0x26, 0x49, 0x86, 0x06, 0x99,
    0x9C, 0x42, 0x50, 0xF4, 0x91, 0xEF, 0x98, 0x7A, 0x33, 0x54, 0x0B, 0x43, 0xED, 0xCF, 0xAC, 0x62,
    0xE4, 0xB3, 0x1C, 0xA9, 0xC9, 0x08, 0xE8, 0x95, 0x80, 0xDF, 0x94, 0xFA, 0x75, 0x8F, 0x3F, 0xA6,
    0x47, 0x07, 0xA7, 0xFC, 0xF3, 0x73, 0x17, 0xBA, 0x83, 0x59, 0x3C, 0x19, 0xE6, 0x85, 0x4F, 0xA8,
    0x68, 0x6B, 0x81, 0xB2, 0x71, 0x64, 0xDA, 0x8B, 0xF8, 0xEB, 0x0F, 0x4B, 0x70, 0x56, 0x9D, 0x35,
    0x1E, 0x24, 0x0E, 0x5E, 0x63, 0x58, 0xD1, 0xA2, 0x25, 0x22, 0x7C, 0x3B, 0x01, 0x21, 0x78, 0x87,
    0xD4, 0x00, 0x46, 0x57, 0x9F, 0xD3, 0x27, 0x52, 0x4C, 0x36, 0x02, 0xE7, 0xA0, 0xC4, 0xC8, 0x9E,
    0xEA, 0xBF, 0x8A, 0xD2, 0x40, 0xC7, 0x38, 0xB5, 0xA3, 0xF7, 0xF2, 0xCE, 0xF9, 0x61, 0x15, 0xA1,
    0xE0, 0xAE, 0x5D, 0xA4, 0x9B, 0x34, 0x1A, 0x55, 0xAD, 0x93, 0x32, 0x30, 0xF5, 0x8C, 0xB1, 0xE3,
    0x1D, 0xF6, 0xE2, 0x2E, 0x82, 0x66, 0xCA, 0x60, 0xC0, 0x29, 0x23, 0xAB, 0x0D, 0x53, 0x4E, 0x6F,
    0xD5, 0xDB, 0x37, 0x45, 0xDE, 0xFD, 0x8E, 0x2F, 0x03, 0xFF, 0x6A, 0x72, 0x6D, 0x6C, 0x5B, 0x51,
    0x8D, 0x1B, 0xAF, 0x92, 0xBB, 0xDD, 0xBC, 0x7F, 0x11, 0xD9, 0x5C, 0x41, 0x1F, 0x10, 0x5A, 0xD8,
    0x0A, 0xC1, 0x31, 0x88, 0xA5, 0xCD, 0x7B, 0xBD, 0x2D, 0x74, 0xD0, 0x12, 0xB8, 0xE5, 0xB4, 0xB0,
    0x89, 0x69, 0x97, 0x4A, 0x0C, 0x96, 0x77, 0x7E, 0x65, 0xB9, 0xF1, 0x09, 0xC5, 0x6E, 0xC6, 0x84,
    0x18, 0xF0, 0x7D, 0xEC, 0x3A, 0xDC, 0x4D, 0x20, 0x79, 0xEE, 0x5F, 0x3E, 0xD7, 0xCB, 0x39, 0x48,
};

// ck(i, j) = (4i + j) * 7 mod 256, byte j of CK[i] counted from the most
// significant end.
constexpr std::array<uint32_t, 32> CK = [] {
  std::array<uint32_t, 32> ck{};
  for (unsigned i = 0; i < 32; ++i) {
    for (unsigned j = 0; j < 4; ++j) ck[i] = (ck[i] << 8) | ((4 * i + j) * 7 % 256);
  }
  return ck;
}();

constexpr uint32_t rotl(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

uint32_t tau(uint32_t x) {
  return uint32_t{SM4_S[x >> 24]} << 24 | uint32_t{SM4_S[(x >> 16) & 0xFF]} << 16 |
         uint32_t{SM4_S[(x >> 8) & 0xFF]} << 8 | uint32_t{SM4_S[x & 0xFF]};
}

// The S-box as 32 words of eight entries: entry v is byte v % 8 of word v / 8.
constexpr auto kSboxWords = [] {
  std::array<uint64_t, 32> words{};
  for (unsigned v = 0; v < 256; ++v) words[v / 8] |= uint64_t{SM4_S[v]} << (8 * (v % 8));
  return words;
}();

// `v` as a value the compiler cannot see through, so that it keeps the
// arithmetic below as written rather than turn it back into a look-up.
inline uint32_t opaque(uint32_t v) {
  asm("" : "+r"(v));
  return v;
}

// All ones when a == b, else 0, without a branch (a, b < 2^32).
inline uint64_t maskIfEqual(uint32_t a, uint32_t b) { return 0 - ((uint64_t{a ^ b} - 1) >> 63); }

// tau in time and memory accesses that do not depend on x: every word of the
// S-box is read for each of x's four bytes and kept, by a mask, only when it
// holds that byte's entry; the entry is then shifted out of the kept word
// (a shift takes the same time for every count on the processors this runs
// on). For the key schedule, whose S-box indexes are the key's own words; it
// takes some seven times the time of looking each byte up, once per key. On
// the machines measured a key schedule took about 3,300 to 3,500 time-stamp
// cycles in the -O3 bench build and 4,100 to 5,400 in the shipped -O2 build;
// one through look-ups, some 470 at -O3.
uint32_t tauReadingWholeSbox(uint32_t x) {
  const uint32_t word[4] = {opaque(x >> 27), opaque((x >> 19) & 31), opaque((x >> 11) & 31), opaque((x >> 3) & 31)};
  uint64_t kept[4] = {0, 0, 0, 0};
  for (uint32_t w = 0; w < kSboxWords.size(); ++w) {
    for (int j = 0; j < 4; ++j) kept[j] |= kSboxWords[w] & maskIfEqual(w, word[j]);
  }
  uint32_t result = 0;
  for (int j = 0; j < 4; ++j) {
    const unsigned entry = (x >> (24 - 8 * j)) & 7;
    result |= static_cast<uint32_t>((kept[j] >> (8 * entry)) & 0xFF) << (24 - 8 * j);
  }
  return result;
}

constexpr uint32_t L(uint32_t b) { return b ^ rotl(b, 2) ^ rotl(b, 10) ^ rotl(b, 18) ^ rotl(b, 24); }

// T through the 256-byte S-box, one byte at a time, then L: for the four
// rounds next to the input and the four next to the output. An observer who
// knows the block can tie the indexes of those rounds to one or two round
// keys, and the cache line a look-up touches gives away fewer bits of its
// index in the S-box than in a 1 KiB table.
constexpr auto sboxT = [](uint32_t x) { return L(tau(x)); };

// The round transform with the S-box and the linear transform folded into one
// table per byte position: kRoundTables[i][v] = L(S(v) placed at byte i, most
// significant first, the other bytes 0). L is linear, so T(x) is the exclusive
// or of the four entries of x's bytes, each still looked up on its own. For
// the middle rounds only, whose indexes depend on many round keys.
constexpr auto kRoundTables = [] {
  std::array<std::array<uint32_t, 256>, 4> t{};
  for (unsigned i = 0; i < 4; ++i) {
    for (unsigned v = 0; v < 256; ++v) t[i][v] = L(uint32_t{SM4_S[v]} << (24 - 8 * i));
  }
  return t;
}();

constexpr auto tableT = [](uint32_t x) {
  return kRoundTables[0][x >> 24] ^ kRoundTables[1][(x >> 16) & 0xFF] ^ kRoundTables[2][(x >> 8) & 0xFF] ^
         kRoundTables[3][x & 0xFF];
};

uint32_t load(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void store(uint32_t v, unsigned char* p) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// The 32 rounds, with rk0 first or (decrypting) rk31 first: the first four
// and the last four through the S-box, the others through the tables.
// Instead of shifting the four state words along, each round replaces the
// oldest, so after every fourth round they are back in order. The state is
// wiped at the end: it held the text and, in the modes, the key stream.
template <bool Decrypt>
void crypt(const unsigned char in[16], unsigned char out[16], const uint32_t rk[32]) {
  uint32_t x[4] = {load(in), load(in + 4), load(in + 8), load(in + 12)};
  auto key = [rk](int i) { return Decrypt ? rk[31 - i] : rk[i]; };
  auto fourRounds = [&x, &key](int i, auto t) {
    x[0] ^= t(x[1] ^ x[2] ^ x[3] ^ key(i));
    x[1] ^= t(x[2] ^ x[3] ^ x[0] ^ key(i + 1));
    x[2] ^= t(x[3] ^ x[0] ^ x[1] ^ key(i + 2));
    x[3] ^= t(x[0] ^ x[1] ^ x[2] ^ key(i + 3));
  };
  fourRounds(0, sboxT);
#pragma GCC unroll 6
  for (int i = 4; i < 28; i += 4) fourRounds(i, tableT);
  fourRounds(28, sboxT);
  store(x[3], out);
  store(x[2], out + 4);
  store(x[1], out + 8);
  store(x[0], out + 12);
  OPENSSL_cleanse(x, sizeof x);
}

}  // namespace

uint32_t SM4_T(uint32_t x) { return L(tau(x)); }

uint32_t SM4_T2(uint32_t x) {
  const uint32_t b = tauReadingWholeSbox(x);
  return b ^ rotl(b, 13) ^ rotl(b, 23);
}

void SMS4ExternKey(const uint32_t mk[4], uint32_t rk[32]) {
  uint32_t k[4] = {mk[0] ^ 0xA3B1BAC6, mk[1] ^ 0x56AA3350, mk[2] ^ 0x677D9197, mk[3] ^ 0xB27022DC};
  for (int i = 0; i < 32; ++i) {
    rk[i] = k[0] ^ SM4_T2(k[1] ^ k[2] ^ k[3] ^ CK[i]);
    k[0] = k[1];
    k[1] = k[2];
    k[2] = k[3];
    k[3] = rk[i];
  }
  OPENSSL_cleanse(k, sizeof k);
}

void SM4InitKey(const unsigned char key[16], uint32_t rk[32]) {
  uint32_t mk[4] = {load(key), load(key + 4), load(key + 8), load(key + 12)};
  SMS4ExternKey(mk, rk);
  OPENSSL_cleanse(mk, sizeof mk);
}

void SM4EncryptBlock(const unsigned char in[16], unsigned char out[16], const uint32_t rk[32]) {
  crypt<false>(in, out, rk);
}

void SM4DecryptBlock(const unsigned char in[16], unsigned char out[16], const uint32_t rk[32]) {
  crypt<true>(in, out, rk);
}

void SM4Xor(unsigned char a[16], const unsigned char b[16]) {
  // Two 64-bit words at a time; memcpy keeps it free of alignment and
  // aliasing assumptions, and a and b may be the same buffer.
  uint64_t x[2];
  uint64_t y[2];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  x[0] ^= y[0];
  x[1] ^= y[1];
  std::memcpy(a, x, sizeof x);
}

uint32_t SM4_F(const uint32_t x[4], uint32_t rk) { return x[0] ^ SM4_T(x[1] ^ x[2] ^ x[3] ^ rk); }

void ChangeEndian(unsigned char* buf, uint8_t len) {
  for (unsigned i = 0; i + 4 <= len; i += 4) {
    std::swap(buf[i], buf[i + 3]);
    std::swap(buf[i + 1], buf[i + 2]);
  }
}

}  // namespace nationalcipher
