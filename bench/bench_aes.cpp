// AES-256 block encryption throughput on 4 KiB buffers: our table-driven
// rijndaelEncrypt against OpenSSL's low-level AES_encrypt (its table-based
// code, not AES-NI), block by block in both cases, in the same run. Prints
// the throughput ratio at the end; 1.0 or more means at least parity.
#include <benchmark/benchmark.h>
#include <openssl/aes.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/comparison.h"
#include "crypto/rijndael.h"

namespace {

// Each timed iteration encrypts 4096 / 16 = 256 blocks; the buffer size must stay a multiple of
// kBlock, or the last fixed-size span would run past the end of both buffers.
constexpr std::size_t kBufferBytes = 4096;
constexpr std::size_t kBlock = 16;

const std::array<uint8_t, 32> kKey = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                                      0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                                      0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

std::vector<uint8_t> inputBuffer() {
  std::vector<uint8_t> in(kBufferBytes);
  // Bytes cycle as i * 131 + 7 mod 256 (7, 138, 13, ...); since 131 is odd, each 256-byte stretch
  // holds every byte value once.
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 131 + 7);
  return in;
}

void BM_Aes256_Ours(benchmark::State& state) {
  std::array<uint64_t, crypto::kRoundKeyWords> rk{};
  // The key schedule is built once, outside the timed loop, and its round count goes to every
  // rijndaelEncrypt call, so rk and rounds must come from the same setup.
  const int rounds = crypto::rijndaelSetupEncrypt(rk, kKey, 256);
  const std::vector<uint8_t> in = inputBuffer();
  std::vector<uint8_t> out(kBufferBytes);
  for (auto _ : state) {
    for (std::size_t at = 0; at < kBufferBytes; at += kBlock) {
      crypto::rijndaelEncrypt(rk, rounds, std::span<const uint8_t, kBlock>(in.data() + at, kBlock),
                              std::span<uint8_t, kBlock>(out.data() + at, kBlock));
    }
    // Keeps the compiler from dropping the block writes, since out is never read.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Reporting bytes makes each run a throughput figure, so both benches compare per byte.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_Aes256_Ours);

void BM_Aes256_OpenSSL_AES_encrypt(benchmark::State& state) {
  AES_KEY key;
  // Like ours, the key schedule is outside the timed loop, so only block encryption is measured.
  AES_set_encrypt_key(kKey.data(), 256, &key);
  const std::vector<uint8_t> in = inputBuffer();
  std::vector<uint8_t> out(kBufferBytes);
  for (auto _ : state) {
    for (std::size_t at = 0; at < kBufferBytes; at += kBlock) AES_encrypt(in.data() + at, out.data() + at, &key);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_Aes256_OpenSSL_AES_encrypt);

}  // namespace

// Both names must match the registered BENCHMARK names exactly.
int main(int argc, char** argv) {
  return bench_comparison::runAndCompare(
      argc, argv, {{"AES-256 block encryption vs AES_encrypt", "BM_Aes256_Ours", "BM_Aes256_OpenSSL_AES_encrypt"}});
}
