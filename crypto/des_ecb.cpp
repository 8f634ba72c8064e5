/*
 * Runs two-key triple DES in ECB mode over zero-filled 8-byte blocks, keeping keys, schedules and
 * block buffers in one DesWork that wipes itself when DesEcb returns. Encryption draws the pair
 * through drawKeys and writes the key block only after the hex text is built, so a failed
 * allocation leaves the caller's buffer untouched; decryption copies the pair from the caller.
 */
#include "crypto/des_ecb.h"

#include <openssl/crypto.h>
#include <openssl/des.h>

#include <algorithm>
#include <cstring>

#include "crypto/hex_codec.h"

namespace crypto {

namespace {

constexpr std::size_t kBlock = 8;
constexpr uint8_t kKeyBlockHead[] = {0x30, 0x1C, 0x04, 0x10};
constexpr uint8_t kKeyBlockTail[] = {0x04, 0x08, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99};
// Head 4 + K1 K2 16 + tail 10 = 30 bytes, so writeKeyBlock stays inside the size DesEcb checks.
static_assert(sizeof kKeyBlockHead + kDesKeyPairSize + sizeof kKeyBlockTail == kDesKeyBlockSize);

// Keys, schedules and the block in flight, wiped when the call ends.
struct DesWork {
  DES_cblock k1{};
  DES_cblock k2{};
  DES_key_schedule s1{};
  DES_key_schedule s2{};
  DES_cblock in{};
  DES_cblock out{};
  DesWork() = default;
  DesWork(const DesWork&) = delete;
  DesWork& operator=(const DesWork&) = delete;
  ~DesWork() { OPENSSL_cleanse(this, sizeof *this); }
};

// Gives the first byte of `key` odd parity by inverting its bit 0 when its
// number of 1 bits is even; the other bytes are left as they are.
void fixFirstByteParity(DES_cblock& key) {
  // Example: 0x06 has two 1 bits, so it becomes 0x07.
  if (OneCount(key[0]) % 2 == 0) key[0] = static_cast<unsigned char>(conv(key[0]));
}

bool drawKeys(DesWork& work) {
  if (DES_random_key(&work.k1) != 1 || DES_random_key(&work.k2) != 1) return false;
  fixFirstByteParity(work.k1);
  fixFirstByteParity(work.k2);
  return true;
}

void writeKeyBlock(const DesWork& work, std::span<uint8_t> keyblock) {
  uint8_t* p = std::copy(std::begin(kKeyBlockHead), std::end(kKeyBlockHead), keyblock.data());
  p = std::copy(std::begin(work.k1), std::end(work.k1), p);
  p = std::copy(std::begin(work.k2), std::end(work.k2), p);
  std::copy(std::begin(kKeyBlockTail), std::end(kKeyBlockTail), p);
}

}  // namespace

std::string DesEcb(std::string_view data, int direction, std::span<uint8_t> keyblock,
                   std::span<const uint8_t> key) noexcept {
  if (data.empty()) return {};
  const bool encrypt = direction != 0;
  if (encrypt ? keyblock.size() < kDesKeyBlockSize : key.size() < kDesKeyPairSize) return {};

  DesWork work;
  if (encrypt) {
    if (!drawKeys(work)) return {};
  } else {
    std::memcpy(work.k1, key.data(), kBlock);
    std::memcpy(work.k2, key.data() + kBlock, kBlock);
  }
  // Unchecked set-up takes the pair as it stands, whatever its parity, with no weak-key test.
  DES_set_key_unchecked(&work.k1, &work.s1);
  DES_set_key_unchecked(&work.k2, &work.s2);

  try {
    std::string output;
    // Rounded up to whole blocks: 13 bytes reserve 16.
    output.reserve((data.size() + kBlock - 1) / kBlock * kBlock);
    for (std::size_t at = 0; at < data.size(); at += kBlock) {
      const std::size_t n = std::min(kBlock, data.size() - at);
      // Clearing first zero-fills a short last block: 5 data bytes leave 3 zeros.
      std::memset(work.in, 0, kBlock);
      std::memcpy(work.in, data.data() + at, n);
      DES_ecb3_encrypt(&work.in, &work.out, &work.s1, &work.s2, &work.s1, encrypt ? DES_ENCRYPT : DES_DECRYPT);
      output.append(reinterpret_cast<const char*>(work.out), kBlock);
    }
    if (!encrypt) return output;
    std::string hex = string2hex(output);
    writeKeyBlock(work, keyblock);
    return hex;
  } catch (...) {
    return {};
  }
}

int OneCount(uint32_t x) noexcept {
  int count = 0;
  // Each pass clears the lowest set bit: 0b1011 takes three passes.
  for (; x != 0; x &= x - 1) ++count;
  return count;
}

// Bit 0 is cleared, then its inverse is added: 6 gives 7, 7 gives 6.
int conv(int x) noexcept { return (x & ~1) + (~x & 1); }

}  // namespace crypto
