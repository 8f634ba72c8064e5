#include "nationalcipher/sm3.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "nationalcipher/sm3_form_seam.h"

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

// Absorbs one byte: stores it at block position (Nl / 8) mod 64, adds 8 to the
// bit count and compresses when the block is complete.
void absorbByte(SM3_CTX* c, unsigned char byte) {
  const unsigned pos = (c->Nl / 8) % kSm3BlockLength;
  const unsigned shift = 24 - 8 * (pos % 4);
  uint32_t& word = c->W[pos / 4];
  // Bytes fill a word from its most significant end, so the first byte of
  // a word also clears what the previous block left in it.
  word = (pos % 4 == 0 ? 0 : word) | (uint32_t{byte} << shift);
  c->Nl += 8;
  if (c->Nl == 0) {
    ++c->Nh;
    SM3_Transform(c);
  } else if (c->Nl % 512 == 0) {
    SM3_Transform(c);
  }
}

void absorbByteByByte(SM3_CTX* c, const unsigned char* bytes, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) absorbByte(c, bytes[i]);
}

// Stores `n` bytes at block positions pos .. pos + n - 1 (within one block) of
// W0..W15 as absorbByte does, whole big-endian words where it can.
void collect(uint32_t* W, std::size_t pos, const unsigned char* bytes, std::size_t n) {
  const std::size_t end = pos + n;
  for (; pos < end && pos % 4 != 0; ++pos, ++bytes) W[pos / 4] |= uint32_t{*bytes} << (24 - 8 * (pos % 4));
  for (; end - pos >= 4; pos += 4, bytes += 4) {
    W[pos / 4] = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  }
  for (; pos < end; ++pos, ++bytes) {
    uint32_t& word = W[pos / 4];
    word = (pos % 4 == 0 ? 0 : word) | uint32_t{*bytes} << (24 - 8 * (pos % 4));
  }
}

// The working words A..H of one compression.
struct State {
  uint32_t A, B, C, D, E, F, G, H;
};

// Round j of the compression, over Wj and W'j already expanded.
template <int j>
[[gnu::always_inline]] inline void round(State& s, const uint32_t* W, const uint32_t* W1) {
  constexpr uint32_t Tj = ROL(T.v[j], j % 32);
  // FF and GG: exclusive or in the first sixteen rounds, then the majority of
  // A, B, C and (E and F) or (not E and G), each in fewer operations.
  const uint32_t FF = j < 16 ? s.A ^ s.B ^ s.C : (s.A & s.B) | ((s.A | s.B) & s.C);
  const uint32_t GG = j < 16 ? s.E ^ s.F ^ s.G : ((s.F ^ s.G) & s.E) ^ s.G;
  const uint32_t SS1 = ROL(ROL(s.A, 12) + s.E + Tj, 7);
  const uint32_t SS2 = SS1 ^ ROL(s.A, 12);
  const uint32_t TT1 = FF + s.D + SS2 + W1[j];
  const uint32_t TT2 = GG + s.H + SS1 + W[j];
  s.D = s.C;
  s.C = ROL(s.B, 9);
  s.B = s.A;
  s.A = TT1;
  s.H = s.G;
  s.G = ROL(s.F, 19);
  s.F = s.E;
  s.E = P0(TT2);
}

// Expands, in round j, the word that round is the first to need, Wj+4, and
// W'j: the expansion runs alongside the rounds' long chain of dependent
// operations instead of before it. Every word is stored to the context, and
// the compiler is free to keep it in a register for the rounds as well:
// making the rounds read each word back from the context measured some 10%
// slower on one processor tried, and about the same on another.
template <int j>
[[gnu::always_inline]] inline void expandForRound(uint32_t* W, uint32_t* W1) {
  constexpr int k = j + 4;
  if constexpr (k >= 16) W[k] = P1(W[k - 16] ^ W[k - 9] ^ ROL(W[k - 3], 15)) ^ ROL(W[k - 13], 7) ^ W[k - 6];
  W1[j] = W[j] ^ W[k];
}

template <int... j>
[[gnu::always_inline]] inline void allRounds(State& s, uint32_t* W, uint32_t* W1, std::integer_sequence<int, j...>) {
  ((expandForRound<j>(W, W1), round<j>(s, W, W1)), ...);
}

// V ^= (A..H) at the end of a compression.
[[gnu::always_inline]] inline void feedForward(uint32_t* V, const State& s) {
  V[0] ^= s.A;
  V[1] ^= s.B;
  V[2] ^= s.C;
  V[3] ^= s.D;
  V[4] ^= s.E;
  V[5] ^= s.F;
  V[6] ^= s.G;
  V[7] ^= s.H;
}

// The compression of the block in W0..W15 into V, the expansion a word per
// round beside the rounds. Every round is written out, so each rotated
// constant is an immediate and A..H stay in registers. The form every
// processor runs.
void compress(uint32_t* V, uint32_t* W, uint32_t* W1) {
  State s{V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7]};
  allRounds(s, W, W1, std::make_integer_sequence<int, 64>{});
  feedForward(V, s);
}

#if defined(__x86_64__)
// The AVX2 form, for runs of blocks: the message expansion of the next block
// runs in vector registers, four words a step, beside the rounds of this one,
// which read their words from memory, so the rounds' chain of dependent
// integer steps has the integer units to itself. On the processor measured
// this ran 10 to 13% faster than the plain form at 64 KiB and more, while
// expanding each block in vector registers a step ahead of its own rounds ran
// 3 to 6% slower than the plain form.

// Four words in one vector register, through the compiler's vector extensions
// (compiled for AVX2 in the functions below).
typedef uint32_t Words4 __attribute__((vector_size(16)));
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Words4 rol4(Words4 x, int n) { return (x << n) | (x >> (32 - n)); }

[[gnu::always_inline]] inline Words4 p1x4(Words4 x) { return x ^ rol4(x, 15) ^ rol4(x, 23); }

[[gnu::always_inline]] inline Words4 load4(const uint32_t* p) {
  Words4 x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

[[gnu::always_inline]] inline void store4(uint32_t* p, Words4 x) { std::memcpy(p, &x, sizeof x); }

// Four big-endian words from 16 bytes.
[[gnu::always_inline]] inline Words4 loadBigEndian4(const unsigned char* p) {
  Bytes16 b;
  std::memcpy(&b, p, sizeof b);
  const Bytes16 swap = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};
  return reinterpret_cast<Words4>(__builtin_shuffle(b, swap));
}

// The expansion of one block into W0..W67 and W'0..W'63, in sixteen steps.
class VectorExpansion {
 public:
  // Stores W0..W15 (`words`, which may be W itself) into W.
  [[gnu::always_inline]] void startFromWords(const uint32_t* words, uint32_t* W, uint32_t* W1) {
    begin(load4(words), load4(words + 4), load4(words + 8), load4(words + 12), W, W1);
  }
  // Stores the block's 64 bytes as W0..W15 into W.
  [[gnu::always_inline]] void startFromBytes(const unsigned char* block, uint32_t* W, uint32_t* W1) {
    begin(loadBigEndian4(block), loadBigEndian4(block + 16), loadBigEndian4(block + 32), loadBigEndian4(block + 48), W,
          W1);
  }

  // Step g stores W'4g..W'4g+3 and, for g < 13, W4g+16..W4g+19. Word k + 3
  // of a step needs word k of the same step (as Wk+3-3 <<< 15); P1 is linear
  // over exclusive or, so that term is left out at first and its share xored
  // in once word k is known.
  template <int g>
  [[gnu::always_inline]] void step() {
    store4(W1_ + 4 * g, x0_ ^ x1_);
    Words4 w{};
    if constexpr (g < 13) {
      const Words4 zero{};
      const Words4 w13 = __builtin_shufflevector(x0_, x1_, 3, 4, 5, 6);   // Wk-13 .. Wk-10, k = 4g + 16
      const Words4 w9 = __builtin_shufflevector(x1_, x2_, 3, 4, 5, 6);    // Wk-9 .. Wk-6
      const Words4 w6 = __builtin_shufflevector(x2_, x3_, 2, 3, 4, 5);    // Wk-6 .. Wk-3
      const Words4 w3 = __builtin_shufflevector(x3_, zero, 1, 2, 3, 4);  // Wk-3 .. Wk-1, 0
      w = p1x4(x0_ ^ w9 ^ rol4(w3, 15)) ^ rol4(w13, 7) ^ w6;
      w ^= p1x4(rol4(__builtin_shufflevector(zero, w, 0, 1, 2, 4), 15));
      store4(W_ + 4 * g + 16, w);
    }
    x0_ = x1_;
    x1_ = x2_;
    x2_ = x3_;
    x3_ = w;
  }

  template <int... g>
  [[gnu::always_inline]] void allSteps(std::integer_sequence<int, g...>) {
    (step<g>(), ...);
  }

 private:
  [[gnu::always_inline]] void begin(Words4 a, Words4 b, Words4 c, Words4 d, uint32_t* W, uint32_t* W1) {
    x0_ = a;
    x1_ = b;
    x2_ = c;
    x3_ = d;
    W_ = W;
    W1_ = W1;
    store4(W, a);
    store4(W + 4, b);
    store4(W + 8, c);
    store4(W + 12, d);
  }

  Words4 x0_, x1_, x2_, x3_;  // W4g .. W4g+15 at step g
  uint32_t* W_ = nullptr;
  uint32_t* W1_ = nullptr;
};

// Rounds 4g .. 4g+3 over words already expanded, then step g of the next
// block's expansion when there is a next block.
template <bool next, int... g>
[[gnu::always_inline]] inline void roundsBesideNextExpansion(State& s, const uint32_t* W, const uint32_t* W1,
                                                             VectorExpansion& nextExpansion,
                                                             std::integer_sequence<int, g...>) {
  ((round<4 * g>(s, W, W1), round<4 * g + 1>(s, W, W1), round<4 * g + 2>(s, W, W1), round<4 * g + 3>(s, W, W1),
    [&] {
      if constexpr (next) nextExpansion.step<g>();
    }()),
   ...);
}

// Compresses the block in W0..W15 into V, then the `count` blocks at `next`,
// leaving in W and W' the words of the last one, as the plain form would.
// Each block's words go to the context or to a buffer in turn, the last one's
// to the context.
[[gnu::target("avx2,bmi2")]] void compressAvx2(uint32_t* V, uint32_t* W, uint32_t* W1, const unsigned char* next,
                                               std::size_t count) {
  alignas(16) uint32_t bufferW[68];
  alignas(16) uint32_t bufferW1[64];
  uint32_t* const words[2] = {W, bufferW};
  uint32_t* const primes[2] = {W1, bufferW1};
  VectorExpansion expansion;
  expansion.startFromWords(W, words[count & 1], primes[count & 1]);
  expansion.allSteps(std::make_integer_sequence<int, 16>{});
  for (std::size_t i = 0; i <= count; ++i) {
    const std::size_t at = (count - i) & 1;  // where block i's words are
    State s{V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7]};
    if (i < count) {
      VectorExpansion nextExpansion;
      nextExpansion.startFromBytes(next + kSm3BlockLength * i, words[at ^ 1], primes[at ^ 1]);
      roundsBesideNextExpansion<true>(s, words[at], primes[at], nextExpansion, std::make_integer_sequence<int, 16>{});
    } else {
      roundsBesideNextExpansion<false>(s, words[at], primes[at], expansion, std::make_integer_sequence<int, 16>{});
    }
    feedForward(V, s);
  }
  OPENSSL_cleanse(bufferW, sizeof bufferW);  // message words
  OPENSSL_cleanse(bufferW1, sizeof bufferW1);
}

// Whether this processor can run the AVX2 form.
bool avx2Runs() {
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  }();
  return runs;
}

// Whether the AVX2 form is the one to run here: on AMD's cores, whose vector
// units are apart from the integer ones, so the expansion takes nothing from
// the rounds. Intel's cores share ports between the two and have not been
// measured: they keep the plain form.
bool avx2Chosen() {
  static const bool chosen = [] {
    __builtin_cpu_init();
    return __builtin_cpu_is("amd") && avx2Runs();
  }();
  return chosen;
}
#else
void compressAvx2(uint32_t*, uint32_t*, uint32_t*, const unsigned char*, std::size_t) {}
bool avx2Runs() { return false; }
bool avx2Chosen() { return false; }
#endif

// The first block of the AVX2 form is expanded before its rounds, and the
// form's set-up costs: below this many blocks in a run the plain form
// measured as fast or faster.
constexpr std::size_t kAvx2MinimumRun = 16;

std::atomic<sm3_form_seam::Form> formForTests{sm3_form_seam::Form::kChosen};

// Whether a run of `blocks` whole blocks goes through the AVX2 form.
bool avx2ForRun(std::size_t blocks) {
  switch (formForTests.load(std::memory_order_relaxed)) {
    case sm3_form_seam::Form::kPlain:
      return false;
    case sm3_form_seam::Form::kAvx2:
      return avx2Runs();
    case sm3_form_seam::Form::kChosen:
      break;
  }
  return blocks >= kAvx2MinimumRun && avx2Chosen();
}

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
  if (c->Nl % 8 != 0) {  // a count set by hand to part of a byte: no block ever completes
    absorbByteByByte(c, bytes, len);
    return 1;
  }
  // A whole block's worth (or the rest of the block being collected) at a
  // time. Each block is compressed as soon as it is complete, with the bit
  // counts and W exactly as absorbing its bytes one by one would leave them.
  while (len != 0) {
    const std::size_t pos = (c->Nl / 8) % kSm3BlockLength;
    const std::size_t n = len < kSm3BlockLength - pos ? len : kSm3BlockLength - pos;
    collect(c->W, pos, bytes, n);
    // The count stops at most at the end of this block, so it can only wrap
    // to exactly 0, when the block is complete.
    c->Nl += static_cast<uint32_t>(8 * n);
    bytes += n;
    len -= n;
    if (pos + n != kSm3BlockLength) continue;
    if (c->Nl == 0) ++c->Nh;
    // The whole blocks that follow in the input go with this one through
    // the AVX2 form when the run is long enough; their bits are counted at
    // once (both counts as one 64-bit number, as block by block would).
    const std::size_t following = len / kSm3BlockLength;
    if (avx2ForRun(following + 1)) {
      const uint64_t bits = (uint64_t{c->Nh} << 32 | c->Nl) + uint64_t{8 * kSm3BlockLength} * following;
      c->Nl = static_cast<uint32_t>(bits);
      c->Nh = static_cast<uint32_t>(bits >> 32);
      compressAvx2(c->V, c->W, c->W1, bytes, following);
      bytes += kSm3BlockLength * following;
      len -= kSm3BlockLength * following;
    } else {
      compress(c->V, c->W, c->W1);
    }
  }
  return 1;
}

void SM3_Transform(SM3_CTX* c) {
  if (avx2ForRun(1)) {
    compressAvx2(c->V, c->W, c->W1, nullptr, 0);
  } else {
    compress(c->V, c->W, c->W1);
  }
}

int SM3_Final(SM3_CTX* c, unsigned char* md) {
  if (c == nullptr || md == nullptr) return 0;
  // A count set by hand to part of a byte never reaches the padded length.
  if (c->Nl % 8 != 0) return 0;
  const uint32_t bitsLow = c->Nl;
  const uint32_t bitsHigh = c->Nh;
  // PAD, then ZERO bytes until 56 bytes of the block are filled (a block is
  // completed and compressed on the way when fewer than 9 bytes were free),
  // stored as absorbing them one by one would: each ZERO byte that starts a
  // word clears it.
  const std::size_t pos = (c->Nl / 8) % kSm3BlockLength;
  uint32_t& padWord = c->W[pos / 4];
  padWord = (pos % 4 == 0 ? 0 : padWord) | uint32_t{PAD} << (24 - 8 * (pos % 4));
  if (pos < 56) {
    std::fill(c->W + pos / 4 + 1, c->W + 14, uint32_t{ZERO});
    c->Nl += static_cast<uint32_t>(8 * (56 - pos));
  } else {
    std::fill(c->W + pos / 4 + 1, c->W + 16, uint32_t{ZERO});
    c->Nl += static_cast<uint32_t>(8 * (64 - pos));
    if (c->Nl == 0) ++c->Nh;
    SM3_Transform(c);
    std::fill(c->W, c->W + 14, uint32_t{ZERO});
    c->Nl += 8 * 56;
  }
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

bool sm3_form_seam::avx2Available() { return nationalcipher::avx2Runs(); }

void sm3_form_seam::use(Form form) { nationalcipher::formForTests.store(form, std::memory_order_relaxed); }
