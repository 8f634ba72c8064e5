#include "nationalcipher/sm3.h"

#include <openssl/crypto.h>

#include <cstring>

namespace nationalcipher {

namespace {

constexpr uint32_t IV[8] = {0x7380166F, 0x4914B2B9, 0x172442D7, 0xDA8A0600,
                            0xA96F30BC, 0x163138AA, 0xE38DEE4D, 0xB0FB0E4E};

// One constant per round: Tj = 79CC4519 for j < 16, 7A879D8A from j = 16 on.
constexpr auto T = [] {
  struct Table {
    uint32_t v[64];
  } t{};
  for (int j = 0; j < 64; ++j) t.v[j] = j < 16 ? 0x79CC4519u : 0x7A879D8Au;
  return t;
}();

constexpr unsigned char PAD = 0x80;
constexpr unsigned char ZERO = 0x00;

constexpr uint32_t P0(uint32_t x) { return x ^ ROL(x, 9) ^ ROL(x, 17); }
constexpr uint32_t P1(uint32_t x) { return x ^ ROL(x, 15) ^ ROL(x, 23); }

}  // namespace

int SM3_Init(SM3_CTX* c) {
  if (c == nullptr) return 0;
  std::memset(c, 0, sizeof *c);
  std::memcpy(c->V, IV, sizeof IV);
  return 1;
}

int SM3_Update(SM3_CTX* c, const void* data, std::size_t len) {
  if (c == nullptr || (data == nullptr && len != 0)) return 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < len; ++i) {
    const unsigned pos = (c->Nl / 8) % kSm3BlockLength;
    const unsigned shift = 24 - 8 * (pos % 4);
    uint32_t& word = c->W[pos / 4];
    // Bytes fill a word from its most significant end, so the first byte of
    // a word also clears what the previous block left in it.
    word = (pos % 4 == 0 ? 0 : word) | (uint32_t{bytes[i]} << shift);
    c->Nl += 8;
    if (c->Nl == 0) {
      ++c->Nh;
      SM3_Transform(c);
    } else if (c->Nl % 512 == 0) {
      SM3_Transform(c);
    }
  }
  return 1;
}

void SM3_Transform(SM3_CTX* c) {
  uint32_t* W = c->W;
  for (int j = 16; j < 68; ++j) {
    W[j] = P1(W[j - 16] ^ W[j - 9] ^ ROL(W[j - 3], 15)) ^ ROL(W[j - 13], 7) ^ W[j - 6];
  }
  for (int j = 0; j < 64; ++j) c->W1[j] = W[j] ^ W[j + 4];

  uint32_t A = c->V[0], B = c->V[1], C = c->V[2], D = c->V[3];
  uint32_t E = c->V[4], F = c->V[5], G = c->V[6], H = c->V[7];
  for (int j = 0; j < 64; ++j) {
    const uint32_t SS1 = ROL(ROL(A, 12) + E + ROL(T.v[j], static_cast<unsigned>(j % 32)), 7);
    const uint32_t SS2 = SS1 ^ ROL(A, 12);
    const uint32_t FF = j < 16 ? (A ^ B ^ C) : ((A & B) | (A & C) | (B & C));
    const uint32_t GG = j < 16 ? (E ^ F ^ G) : ((E & F) | (~E & G));
    const uint32_t TT1 = FF + D + SS2 + c->W1[j];
    const uint32_t TT2 = GG + H + SS1 + W[j];
    D = C;
    C = ROL(B, 9);
    B = A;
    A = TT1;
    H = G;
    G = ROL(F, 19);
    F = E;
    E = P0(TT2);
  }
  c->V[0] ^= A;
  c->V[1] ^= B;
  c->V[2] ^= C;
  c->V[3] ^= D;
  c->V[4] ^= E;
  c->V[5] ^= F;
  c->V[6] ^= G;
  c->V[7] ^= H;
}

int SM3_Final(SM3_CTX* c, unsigned char* md) {
  if (c == nullptr || md == nullptr) return 0;
  const uint32_t bitsLow = c->Nl;
  const uint32_t bitsHigh = c->Nh;
  SM3_Update(c, &PAD, 1);
  while (c->Nl % 512 != 448) SM3_Update(c, &ZERO, 1);
  c->W[14] = bitsHigh;
  c->W[15] = bitsLow;
  SM3_Transform(c);
  for (int i = 0; i < 8; ++i) {
    md[4 * i] = static_cast<unsigned char>(c->V[i] >> 24);
    md[4 * i + 1] = static_cast<unsigned char>(c->V[i] >> 16);
    md[4 * i + 2] = static_cast<unsigned char>(c->V[i] >> 8);
    md[4 * i + 3] = static_cast<unsigned char>(c->V[i]);
  }
  return 1;
}

unsigned char* SM3(const void* data, std::size_t len, unsigned char* md) {
  SM3_CTX c;
  SM3_Init(&c);
  SM3_Update(&c, data, len);
  SM3_Final(&c, md);
  OPENSSL_cleanse(&c, sizeof c);  // the context holds message words
  return md;
}

}  // namespace nationalcipher
