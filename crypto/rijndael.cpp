/*
 * AES by table lookup: set-up expands the key into one schedule word per 64-bit entry, and
 * runRounds carries each block through an initial key XOR, full table rounds and a last S-box-only
 * round. Encryption and decryption share runRounds and differ only in their round functions and
 * schedules: rijndaelSetupDecrypt builds the encryption schedule, reverses it four words at a time
 * and applies InvMixColumns to the inner words, so decryption walks its keys forward too. Block
 * calls need the round count their set-up returned.
 */
#include "crypto/rijndael.h"

#include <utility>

#include "crypto/rijndael_tables.h"

namespace crypto {

namespace {

// The four column words of the state between rounds.
struct State {
  uint32_t c0, c1, c2, c3;
};

inline uint32_t load32(const uint8_t* p) {
  // Big-endian: bytes 01 02 03 04 give 0x01020304.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void store32(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w >> 24);
  p[1] = static_cast<uint8_t>(w >> 16);
  p[2] = static_cast<uint8_t>(w >> 8);
  p[3] = static_cast<uint8_t>(w);
}

inline uint32_t b0(uint32_t w) { return w >> 24; }
inline uint32_t b1(uint32_t w) { return (w >> 16) & 0xFF; }
inline uint32_t b2(uint32_t w) { return (w >> 8) & 0xFF; }
inline uint32_t b3(uint32_t w) { return w & 0xFF; }

// S-box byte of x, read from Te4.
inline uint32_t sbox(uint32_t x) { return static_cast<uint32_t>(Te4[x] & 0xFF); }

inline uint32_t subWord(uint32_t w) {
  return (sbox(b0(w)) << 24) | (sbox(b1(w)) << 16) | (sbox(b2(w)) << 8) | sbox(b3(w));
}

inline uint32_t rotWord(uint32_t w) { return (w << 8) | (w >> 24); }

inline State loadState(const uint8_t* in, const uint64_t* k) {
  // Round 0: the first four key words are XORed into the block.
  return {load32(in) ^ static_cast<uint32_t>(k[0]), load32(in + 4) ^ static_cast<uint32_t>(k[1]),
          load32(in + 8) ^ static_cast<uint32_t>(k[2]), load32(in + 12) ^ static_cast<uint32_t>(k[3])};
}

inline void storeState(uint8_t* out, const State& s) {
  store32(out, s.c0);
  store32(out + 4, s.c1);
  store32(out + 8, s.c2);
  store32(out + 12, s.c3);
}

// Taking byte 0 from column j, byte 1 from j+1, byte 2 from j+2 and byte 3 from j+3 performs
// ShiftRows; the tables supply SubBytes and MixColumns.
inline uint32_t encryptColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint64_t k) {
  return static_cast<uint32_t>(Te0[b0(a)] ^ Te1[b1(b)] ^ Te2[b2(c)] ^ Te3[b3(d)] ^ k);
}

inline State encryptRound(const State& s, const uint64_t* k) {
  return {encryptColumn(s.c0, s.c1, s.c2, s.c3, k[0]), encryptColumn(s.c1, s.c2, s.c3, s.c0, k[1]),
          encryptColumn(s.c2, s.c3, s.c0, s.c1, k[2]), encryptColumn(s.c3, s.c0, s.c1, s.c2, k[3])};
}

inline uint32_t encryptLastColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint64_t k) {
  // No MixColumns in the last round: each mask picks the one S-box byte Te4 holds in that
  // position.
  return static_cast<uint32_t>((Te4[b0(a)] & 0xFF000000) ^ (Te4[b1(b)] & 0x00FF0000) ^ (Te4[b2(c)] & 0x0000FF00) ^
                               (Te4[b3(d)] & 0x000000FF) ^ k);
}

inline State encryptLastRound(const State& s, const uint64_t* k) {
  return {encryptLastColumn(s.c0, s.c1, s.c2, s.c3, k[0]), encryptLastColumn(s.c1, s.c2, s.c3, s.c0, k[1]),
          encryptLastColumn(s.c2, s.c3, s.c0, s.c1, k[2]), encryptLastColumn(s.c3, s.c0, s.c1, s.c2, k[3])};
}

inline uint32_t decryptColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint64_t k) {
  return static_cast<uint32_t>(Td0[b0(a)] ^ Td1[b1(b)] ^ Td2[b2(c)] ^ Td3[b3(d)] ^ k);
}

// Decryption takes the columns in the reverse order: c, c+3, c+2, c+1.
inline State decryptRound(const State& s, const uint64_t* k) {
  return {decryptColumn(s.c0, s.c3, s.c2, s.c1, k[0]), decryptColumn(s.c1, s.c0, s.c3, s.c2, k[1]),
          decryptColumn(s.c2, s.c1, s.c0, s.c3, k[2]), decryptColumn(s.c3, s.c2, s.c1, s.c0, k[3])};
}

inline uint32_t decryptLastColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint64_t k) {
  return static_cast<uint32_t>((Td4[b0(a)] & 0xFF000000) ^ (Td4[b1(b)] & 0x00FF0000) ^ (Td4[b2(c)] & 0x0000FF00) ^
                               (Td4[b3(d)] & 0x000000FF) ^ k);
}

inline State decryptLastRound(const State& s, const uint64_t* k) {
  return {decryptLastColumn(s.c0, s.c3, s.c2, s.c1, k[0]), decryptLastColumn(s.c1, s.c0, s.c3, s.c2, k[1]),
          decryptLastColumn(s.c2, s.c1, s.c0, s.c3, k[2]), decryptLastColumn(s.c3, s.c2, s.c1, s.c0, k[3])};
}

// InvMixColumns of one round-key word.
inline uint32_t invMixColumn(uint32_t u) {
  // The S-box lookup cancels the inverse S-box built into Td0..Td3, leaving InvMixColumns of each
  // byte alone.
  return static_cast<uint32_t>(Td0[sbox(b0(u))] ^ Td1[sbox(b1(u))] ^ Td2[sbox(b2(u))] ^ Td3[sbox(b3(u))]);
}

// The whole cipher, written out: nine full rounds always, two more above 10
// rounds, two more above 12, then the last round. The round keys used follow
// the rounds actually run, so a 60-word schedule is never overrun.
template <State (*Round)(const State&, const uint64_t*), State (*LastRound)(const State&, const uint64_t*)>
inline void runRounds(const uint64_t* k, int nrounds, const uint8_t* in, uint8_t* out) {
  State s = loadState(in, k);
  s = Round(s, k + 4);
  s = Round(s, k + 8);
  s = Round(s, k + 12);
  s = Round(s, k + 16);
  s = Round(s, k + 20);
  s = Round(s, k + 24);
  s = Round(s, k + 28);
  s = Round(s, k + 32);
  s = Round(s, k + 36);
  k += 40;
  // 12 rounds: words 40-47 serve rounds 10 and 11 and the last round uses 48-51; 14 rounds end at
  // 56-59.
  if (nrounds > 10) {
    s = Round(s, k);
    s = Round(s, k + 4);
    k += 8;
    if (nrounds > 12) {
      s = Round(s, k);
      s = Round(s, k + 4);
      k += 8;
    }
  }
  // The whole block is read into s before the store, so in and out may alias.
  storeState(out, LastRound(s, k));
}

}  // namespace

int rijndaelSetupEncrypt(RoundKeys rk, std::span<const uint8_t> key, int keybits) {
  int nk = 0;
  int rounds = 0;
  switch (keybits) {
    case 128: nk = 4, rounds = 10; break;
    case 192: nk = 6, rounds = 12; break;
    case 256: nk = 8, rounds = 14; break;
    default: return 0;
  }
  // Example: 192 bits needs 24 key bytes; fewer return 0 before rk is written.
  if (key.size() < static_cast<std::size_t>(4 * nk)) return 0;
  for (int i = 0; i < nk; ++i) rk[i] = load32(&key[4 * i]);
  // 44, 52 or 60 words for 10, 12 or 14 rounds.
  const int words = 4 * (rounds + 1);
  for (int i = nk; i < words; ++i) {
    uint32_t temp = static_cast<uint32_t>(rk[i - 1]);
    // For 128 bits, word 4 uses rcon[0] and word 40 uses rcon[9].
    if (i % nk == 0) {
      temp = subWord(rotWord(temp)) ^ static_cast<uint32_t>(rcon[i / nk - 1]);
    } else if (nk == 8 && i % 8 == 4) {
      // 256-bit keys add a SubWord mid-group, at i = 12, 20 and so on.
      temp = subWord(temp);
    }
    rk[i] = static_cast<uint32_t>(rk[i - nk]) ^ temp;
  }
  return rounds;
}

int rijndaelSetupDecrypt(RoundKeys rk, std::span<const uint8_t> key, int keybits) {
  const int rounds = rijndaelSetupEncrypt(rk, key, keybits);
  if (rounds == 0) return 0;
  // Swaps groups 0 and rounds, 1 and rounds-1, and so on; rounds is even, so the middle group
  // stays.
  for (int i = 0, j = 4 * rounds; i < j; i += 4, j -= 4) {
    for (int c = 0; c < 4; ++c) std::swap(rk[i + c], rk[j + c]);
  }
  // The outer groups, used for the first XOR and the last round, take no InvMixColumns.
  for (int i = 4; i < 4 * rounds; ++i) rk[i] = invMixColumn(static_cast<uint32_t>(rk[i]));
  return rounds;
}

void rijndaelEncrypt(ConstRoundKeys rk, int nrounds, std::span<const uint8_t, 16> in, std::span<uint8_t, 16> out) {
  runRounds<encryptRound, encryptLastRound>(rk.data(), nrounds, in.data(), out.data());
}

void rijndaelDecrypt(ConstRoundKeys rk, int nrounds, std::span<const uint8_t, 16> in, std::span<uint8_t, 16> out) {
  runRounds<decryptRound, decryptLastRound>(rk.data(), nrounds, in.data(), out.data());
}

}  // namespace crypto
