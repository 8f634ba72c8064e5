// SM3 and SM4 through OpenSSL's generic interfaces: our digest and cipher
// records against OpenSSL's own EVP_sm3 and EVP_sm4_ecb/cbc/cfb128, the same
// calls on the same data, in the same run. Rows:
//   SM3 over 1 MiB, and SM3 of 32-byte messages one EVP_Digest each (as the
//   SM3 output digests the typed text);
//   SM4-ECB, CBC and CFB encryption of 1 MiB per EVP_EncryptUpdate.
// Prints each row's throughput ratio at the end; 1.0 or more means at least parity.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// One row of the comparison: our record and OpenSSL's, run by the same function.
struct Row {
  const char* label;
  const char* reference;
  const char* ours;
  const char* theirs;
};

const Row kRows[] = {
    {"SM3, 1 MiB", "EVP_sm3", "SM3_1MiB/ours", "SM3_1MiB/OpenSSL"},
    {"SM3, 32-byte messages", "EVP_sm3", "SM3_32B/ours", "SM3_32B/OpenSSL"},
    {"SM4-ECB, 1 MiB", "EVP_sm4_ecb", "SM4_ECB_1MiB/ours", "SM4_ECB_1MiB/OpenSSL"},
    {"SM4-CBC, 1 MiB", "EVP_sm4_cbc", "SM4_CBC_1MiB/ours", "SM4_CBC_1MiB/OpenSSL"},
    {"SM4-CFB, 1 MiB", "EVP_sm4_cfb128", "SM4_CFB_1MiB/ours", "SM4_CFB_1MiB/OpenSSL"},
};

void registerBenchmarks() {
  using nationalcipher::EVP_veil_sm3;
  benchmark::RegisterBenchmark("SM3_1MiB/ours", digest, EVP_veil_sm3(), kLarge);
  benchmark::RegisterBenchmark("SM3_1MiB/OpenSSL", digest, EVP_sm3(), kLarge);
  benchmark::RegisterBenchmark("SM3_32B/ours", digest, EVP_veil_sm3(), kSmall);
  benchmark::RegisterBenchmark("SM3_32B/OpenSSL", digest, EVP_sm3(), kSmall);
  benchmark::RegisterBenchmark("SM4_ECB_1MiB/ours", encrypt, nationalcipher::EVP_veil_sm4_ecb());
  benchmark::RegisterBenchmark("SM4_ECB_1MiB/OpenSSL", encrypt, EVP_sm4_ecb());
  benchmark::RegisterBenchmark("SM4_CBC_1MiB/ours", encrypt, nationalcipher::EVP_veil_sm4_cbc());
  benchmark::RegisterBenchmark("SM4_CBC_1MiB/OpenSSL", encrypt, EVP_sm4_cbc());
  benchmark::RegisterBenchmark("SM4_CFB_1MiB/ours", encrypt, nationalcipher::EVP_veil_sm4_cfb());
  benchmark::RegisterBenchmark("SM4_CFB_1MiB/OpenSSL", encrypt, EVP_sm4_cfb128());
}

// Console output as usual, keeping each benchmark's throughput for the ratios:
// the median over the repetitions, or the one run's figure without them.
class ThroughputReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end()) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[name] = it->second;
      } else if (run.run_type == Run::RT_Iteration) {
        single[name] = it->second;
      }
    }
  }
  double rate(const std::string& name) const {
    if (auto it = medians.find(name); it != medians.end()) return it->second;
    if (auto it = single.find(name); it != single.end()) return it->second;
    return 0;
  }

 private:
  std::map<std::string, double> medians;
  std::map<std::string, double> single;
};

}  // namespace

// The machine is shared, so by default each benchmark runs nine times,
// interleaved at random with the others, and the ratios compare medians.
// Flags given on the command line come later and take precedence.
int main(int argc, char** argv) {
  registerBenchmarks();
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=9";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleaving, aggregatesOnly});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  constexpr double kMiB = 1024.0 * 1024.0;
  for (const Row& row : kRows) {
    const double ours = reporter.rate(row.ours);
    const double theirs = reporter.rate(row.theirs);
    if (ours <= 0 || theirs <= 0) continue;
    std::printf("%s, ours / OpenSSL %s: %.2fx (%.1f MiB/s vs %.1f MiB/s)\n", row.label, row.reference,
                ours / theirs, ours / kMiB, theirs / kMiB);
  }
  std::fflush(stdout);
  return 0;
}
