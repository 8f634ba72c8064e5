// Whether the time of SM4's key schedule tells anything of the key, measured
// as dudect does: calls with a fixed key and calls with random keys,
// interleaved in random order, each timed by the processor's cycle counter;
// Welch's t between the two classes' times. |t| below 4.5 means no
// difference was found at this many calls. A pass is evidence, not proof: a
// plain table-lookup key schedule written from the standard gave |t| of 10.7
// to 23.6 for three pairs of key classes, but only 2.4 for the all-zero key
// against random keys. What shows that the schedule's time
// does not depend on the key is its code (nationalcipher/sm4.cpp: the same
// instructions and the same reads of the whole S-box for every key).
//
// Six cases: the key schedule alone, the key schedule with one block
// encrypted under it (a fixed block), and that block alone (the schedule made
// before the timing starts), each with the all-zero key and with a fixed
// non-zero key as the fixed class. The times are cropped at several
// percentiles of all times (short calls are where a difference shows,
// interrupts only add time) and the largest |t| of the crops is the case's
// figure, printed with the median time of a call.
//
// The block's rounds look up the S-box and the round tables at indexes that
// depend on the round keys (nationalcipher/sm4.cpp says which and why), so
// a difference may show in the cases with a block that the key schedule
// does not cause: the block's own cases show what the block adds.
//
//   bench_sm4_key_timing [--calls=N]   (default 1048576 calls per case)
//
// Other arguments (those ./dev bench gives every benchmark) are ignored. The
// exit status is 0 whatever the figures, so that a run of all benchmarks
// goes on; only a failed set-up gives another.
#include <openssl/rand.h>
#include <x86intrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nationalcipher/sm4.h"

namespace {

constexpr double kLimit = 4.5;
constexpr double kPercentiles[] = {0.10, 0.25, 0.50, 0.75, 0.90, 0.95, 0.99, 0.999};

using Key = unsigned char[16];

// What one timed call does.
enum class Timed { kSchedule, kScheduleAndBlock, kBlockOnly };

// Welch's t of two classes' samples, kept as running sums.
struct Welch {
  double n[2] = {0, 0};
  double mean[2] = {0, 0};
  double m2[2] = {0, 0};  // sum of squared deviations from the mean

  void add(int cls, double x) {
    n[cls] += 1;
    const double delta = x - mean[cls];
    mean[cls] += delta / n[cls];
    m2[cls] += delta * (x - mean[cls]);
  }

  double t() const {
    if (n[0] < 2 || n[1] < 2) return 0;
    const double v0 = m2[0] / (n[0] - 1);
    const double v1 = m2[1] / (n[1] - 1);
    const double se = std::sqrt(v0 / n[0] + v1 / n[1]);
    return se > 0 ? (mean[0] - mean[1]) / se : 0;
  }
};

// The cycle counter, fenced so that the timed call neither starts before the
// first reading nor ends after the second.
inline uint64_t cycles() {
  _mm_lfence();
  const uint64_t c = __rdtsc();
  _mm_lfence();
  return c;
}

struct Figures {
  double maxAbsT = 0;
  double tAtMax = 0;
  double croppedAt = 0;  // percentile of the crop with the largest |t|; 1 for all times
  double medianCycles = 0;
};

// Times `calls` calls of `timed`, each with the fixed key or a fresh random
// one by a coin flip.
// The inputs are laid out before timing, one key per call, fixed or not, so
// that both classes read their key the same way.
Figures measure(const Key& fixedKey, Timed timed, std::size_t calls) {
  std::vector<unsigned char> keys(calls * 16);
  std::vector<unsigned char> coins((calls + 7) / 8);
  if (RAND_bytes(keys.data(), static_cast<int>(keys.size())) != 1 ||
      RAND_bytes(coins.data(), static_cast<int>(coins.size())) != 1) {
    std::fprintf(stderr, "bench_sm4_key_timing: no random bytes\n");
    std::exit(2);
  }
  std::vector<uint8_t> classOf(calls);
  for (std::size_t i = 0; i < calls; ++i) {
    classOf[i] = (coins[i / 8] >> (i % 8)) & 1;
    if (classOf[i] == 0) std::memcpy(&keys[i * 16], fixedKey, 16);
  }
  const unsigned char block[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  uint32_t rk[32];
  unsigned char out[16];
  std::vector<uint32_t> times(calls);
  for (int warm = 0; warm < 10000; ++warm) nationalcipher::SM4InitKey(&keys[(warm % calls) * 16], rk);
  for (std::size_t i = 0; i < calls; ++i) {
    const unsigned char* key = &keys[i * 16];
    if (timed == Timed::kBlockOnly) nationalcipher::SM4InitKey(key, rk);
    const uint64_t start = cycles();
    if (timed != Timed::kBlockOnly) nationalcipher::SM4InitKey(key, rk);
    if (timed != Timed::kSchedule) nationalcipher::SM4EncryptBlock(block, out, rk);
    const uint64_t end = cycles();
    asm volatile("" : : "r"(rk), "r"(out) : "memory");
    times[i] = static_cast<uint32_t>(std::min<uint64_t>(end - start, UINT32_MAX));
  }

  std::vector<uint32_t> sorted(times);
  std::sort(sorted.begin(), sorted.end());
  Figures figures;
  figures.medianCycles = sorted[calls / 2];
  std::vector<double> crops(std::begin(kPercentiles), std::end(kPercentiles));
  crops.push_back(1.0);
  for (double crop : crops) {
    const uint32_t threshold = crop < 1.0 ? sorted[static_cast<std::size_t>(crop * static_cast<double>(calls))]
                                          : UINT32_MAX;
    Welch welch;
    for (std::size_t i = 0; i < calls; ++i)
      if (times[i] < threshold || crop == 1.0) welch.add(classOf[i], times[i]);
    const double t = welch.t();
    if (std::fabs(t) > figures.maxAbsT) {
      figures.maxAbsT = std::fabs(t);
      figures.tAtMax = t;
      figures.croppedAt = crop;
    }
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t calls = std::size_t{1} << 20;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--calls=")) calls = std::max<std::size_t>(1000, std::strtoull(arg.c_str() + 8, nullptr, 10));
  }
  const Key zeroKey = {};
  const Key fixedKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                        0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  const struct {
    const char* what;
    const Key& key;
    Timed timed;
  } cases[] = {
      {"key schedule, all-zero key vs random", zeroKey, Timed::kSchedule},
      {"key schedule, fixed key vs random", fixedKey, Timed::kSchedule},
      {"key schedule + one block, all-zero key vs random", zeroKey, Timed::kScheduleAndBlock},
      {"key schedule + one block, fixed key vs random", fixedKey, Timed::kScheduleAndBlock},
      {"one block alone, all-zero key vs random", zeroKey, Timed::kBlockOnly},
      {"one block alone, fixed key vs random", fixedKey, Timed::kBlockOnly},
  };
  std::printf("SM4 key-schedule timing, %zu interleaved calls per case, |t| < %.1f passes\n", calls, kLimit);
  for (const auto& c : cases) {
    const Figures f = measure(c.key, c.timed, calls);
    const bool pass = f.maxAbsT < kLimit;
    std::printf("  %-50s t = %+7.2f (times below the %5.1f%% point)  median %6.0f cycles  %s\n", c.what, f.tAtMax,
                f.croppedAt * 100, f.medianCycles, pass ? "ok" : "DIFFERS");
    std::fflush(stdout);
  }
  return 0;
}
