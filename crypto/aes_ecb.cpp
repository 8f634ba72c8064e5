#include "crypto/aes_ecb.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>

#include "crypto/rijndael.h"

namespace crypto {

namespace {

// The block size of AES, and the 32-byte key of AES-256.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kKeyBytes = 32;

// The key and its schedule, wiped when the operation ends.
struct Aes256Schedule {
  std::array<uint64_t, kRoundKeyWords> rk{};
  int rounds = 0;

  // The key is copied into a local array first, so a null key reads as 32 zero bytes. That copy is
  // cleansed once the schedule is built.
  Aes256Schedule(const char* key, bool decrypt) {
    std::array<uint8_t, kKeyBytes> k{};
    if (key != nullptr) std::memcpy(k.data(), key, kKeyBytes);
    // The setup functions return the round count used by each block call.
    rounds = decrypt ? rijndaelSetupDecrypt(rk, k, 256) : rijndaelSetupEncrypt(rk, k, 256);
    OPENSSL_cleanse(k.data(), k.size());
  }
  ~Aes256Schedule() { OPENSSL_cleanse(rk.data(), sizeof rk); }
  Aes256Schedule(const Aes256Schedule&) = delete;
  Aes256Schedule& operator=(const Aes256Schedule&) = delete;
};

// A fixed 16-byte view into the string. Callers step offsets in whole blocks over a size that is a
// multiple of 16, so it never runs past the end.
std::span<uint8_t, kBlock> blockAt(std::string& s, std::size_t offset) {
  return std::span<uint8_t, kBlock>(reinterpret_cast<uint8_t*>(s.data() + offset), kBlock);
}

}  // namespace

std::string aesencryptecb(std::string_view data, const char* key) {
  const Aes256Schedule schedule(key, false);
  // Always at least one extra block. Example: 16 bytes give 32, 5 bytes give 16, and 0 bytes give
  // 16.
  std::string out((data.size() / kBlock + 1) * kBlock, '\0');
  if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
  for (std::size_t offset = 0; offset < out.size(); offset += kBlock) {
    // The block is encrypted in place; input and output are the same view.
    rijndaelEncrypt(schedule.rk, schedule.rounds, blockAt(out, offset), blockAt(out, offset));
  }
  return out;
}

std::string aesdecryptecb(std::string_view data, const char* key) {
  const Aes256Schedule schedule(key, true);
  // Rounds up without adding a block. Example: 17 bytes give 32, and 0 bytes give 0, so the loop
  // never runs.
  std::string out((data.size() + kBlock - 1) / kBlock * kBlock, '\0');
  if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
  for (std::size_t offset = 0; offset < out.size(); offset += kBlock) {
    rijndaelDecrypt(schedule.rk, schedule.rounds, blockAt(out, offset), blockAt(out, offset));
  }
  return out;
}

}  // namespace crypto
