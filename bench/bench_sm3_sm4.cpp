// SM3 and SM4 through OpenSSL's generic interfaces: our digest and cipher
// records against OpenSSL's own SM3, SM4-ECB, SM4-CBC and SM4-CFB, the same
// calls on the same data, in the same run. OpenSSL's algorithms are fetched
// once before timing (EVP_MD_fetch, EVP_CIPHER_fetch), as a caller who cares
// about speed uses them, so no per-call look-up is timed on its side. Rows:
//   SM3 over 1 MiB, and SM3 of 32-byte messages one EVP_Digest each (as the
//   SM3 output digests the typed text), the latter also against EVP_sm3(),
//   which OpenSSL looks up again in each EVP_Digest, as a caller who takes
//   the digest by its getter has it;
//   SM4-ECB, CBC and CFB encryption of 1 MiB per EVP_EncryptUpdate;
//   the SM4 key schedule, one EVP_EncryptInit_ex with a new key on an
//   SM4-ECB context.
// Prints each row's throughput ratio at the end; 1.0 or more means at least parity.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "bench/comparison.h"
#include "bench/fetched_algorithms.h"
#include "crypto/openssl_ptr.h"
#include "nationalcipher/e_sm4.h"
#include "nationalcipher/m_sm3.h"

namespace {

constexpr std::size_t kLarge = 1024 * 1024;
constexpr std::size_t kSmall = 32;

const unsigned char kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
const unsigned char kIv[16] = {0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78,
                               0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};

std::vector<unsigned char> inputBuffer(std::size_t n) {
  std::vector<unsigned char> in(n);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<unsigned char>(i * 131 + 7);
  return in;
}

// One EVP_Digest per message of `length` bytes.
void digest(benchmark::State& state, const EVP_MD* md, std::size_t length) {
  const std::vector<unsigned char> in = inputBuffer(length);
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int outLength = 0;
  for (auto _ : state) {
    if (EVP_Digest(in.data(), in.size(), out, &outLength, md, nullptr) != 1) {
      state.SkipWithError("EVP_Digest failed");
      break;
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}

// Encryption of 1 MiB per EVP_EncryptUpdate, the chaining carried on from one
// call to the next; no padding, so every call writes all it is given.
void encrypt(benchmark::State& state, const EVP_CIPHER* cipher) {
  const std::vector<unsigned char> in = inputBuffer(kLarge);
  std::vector<unsigned char> out(kLarge);
  crypto::EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || cipher == nullptr || EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, kKey, kIv) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    state.SkipWithError("cipher set-up failed");
    return;
  }
  for (auto _ : state) {
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1 ||
        written != static_cast<int>(in.size())) {
      state.SkipWithError("EVP_EncryptUpdate failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}

// One key schedule per iteration: the context, set up once for `cipher`,
// takes a key again (two keys in turn, so no call can reuse the last one).
void keySchedule(benchmark::State& state, const EVP_CIPHER* cipher) {
  crypto::EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || cipher == nullptr || EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, kKey, nullptr) != 1) {
    state.SkipWithError("cipher set-up failed");
    return;
  }
  bool second = false;
  for (auto _ : state) {
    if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, second ? kIv : kKey, nullptr) != 1) {
      state.SkipWithError("EVP_EncryptInit_ex failed");
      break;
    }
    second = !second;
    benchmark::ClobberMemory();
  }
}

// OpenSSL's side, fetched once; they live until main returns.
struct TheirAlgorithms {
  bench_fetched::Digest sm3 = bench_fetched::fetchDigest("SM3");
  bench_fetched::Cipher sm4Ecb = bench_fetched::fetchCipher("SM4-ECB");
  bench_fetched::Cipher sm4Cbc = bench_fetched::fetchCipher("SM4-CBC");
  bench_fetched::Cipher sm4Cfb = bench_fetched::fetchCipher("SM4-CFB");
};

void registerBenchmarks(const TheirAlgorithms& theirs) {
  using nationalcipher::EVP_veil_sm3;
  benchmark::RegisterBenchmark("SM3_1MiB/ours", digest, EVP_veil_sm3(), kLarge);
  benchmark::RegisterBenchmark("SM3_1MiB/OpenSSL", digest, theirs.sm3.get(), kLarge);
  benchmark::RegisterBenchmark("SM3_32B/ours", digest, EVP_veil_sm3(), kSmall);
  benchmark::RegisterBenchmark("SM3_32B/OpenSSL", digest, theirs.sm3.get(), kSmall);
  benchmark::RegisterBenchmark("SM3_32B/OpenSSL_EVP_sm3", digest, EVP_sm3(), kSmall);
  benchmark::RegisterBenchmark("SM4_ECB_1MiB/ours", encrypt, nationalcipher::EVP_veil_sm4_ecb());
  benchmark::RegisterBenchmark("SM4_ECB_1MiB/OpenSSL", encrypt, theirs.sm4Ecb.get());
  benchmark::RegisterBenchmark("SM4_CBC_1MiB/ours", encrypt, nationalcipher::EVP_veil_sm4_cbc());
  benchmark::RegisterBenchmark("SM4_CBC_1MiB/OpenSSL", encrypt, theirs.sm4Cbc.get());
  benchmark::RegisterBenchmark("SM4_CFB_1MiB/ours", encrypt, nationalcipher::EVP_veil_sm4_cfb());
  benchmark::RegisterBenchmark("SM4_CFB_1MiB/OpenSSL", encrypt, theirs.sm4Cfb.get());
  benchmark::RegisterBenchmark("SM4_KeySchedule/ours", keySchedule, nationalcipher::EVP_veil_sm4_ecb());
  benchmark::RegisterBenchmark("SM4_KeySchedule/OpenSSL", keySchedule, theirs.sm4Ecb.get());
}

}  // namespace

int main(int argc, char** argv) {
  const TheirAlgorithms theirs;
  registerBenchmarks(theirs);
  return bench_comparison::runAndCompare(argc, argv,
                                         {
                                             {"SM3, 1 MiB vs fetched SM3", "SM3_1MiB/ours", "SM3_1MiB/OpenSSL"},
                                             {"SM3, 32-byte messages vs fetched SM3", "SM3_32B/ours", "SM3_32B/OpenSSL"},
                                             {"SM3, 32-byte messages vs EVP_sm3() looked up per call", "SM3_32B/ours",
                                              "SM3_32B/OpenSSL_EVP_sm3"},
                                             {"SM4-ECB, 1 MiB vs fetched SM4-ECB", "SM4_ECB_1MiB/ours", "SM4_ECB_1MiB/OpenSSL"},
                                             {"SM4-CBC, 1 MiB vs fetched SM4-CBC", "SM4_CBC_1MiB/ours", "SM4_CBC_1MiB/OpenSSL"},
                                             {"SM4-CFB, 1 MiB vs fetched SM4-CFB", "SM4_CFB_1MiB/ours", "SM4_CFB_1MiB/OpenSSL"},
                                             {"SM4 key schedule vs fetched SM4-ECB", "SM4_KeySchedule/ours",
                                              "SM4_KeySchedule/OpenSSL"},
                                         });
}
