/*
 * Tests the Rijndael functions. rijndaelSetupEncrypt and rijndaelSetupDecrypt fill an array of
 * kRoundKeyWords round-key words and return the round count. rijndaelEncrypt and rijndaelDecrypt
 * then transform one 16-byte block using that schedule and count. Known-answer vectors for 128-,
 * 192- and 256-bit keys check both directions block by block. Selected expanded-key words are
 * compared directly, and unsupported or too-short keys must give a count of 0.
 */
#include "crypto/rijndael.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using crypto::kRoundKeyWords;

std::vector<uint8_t> fromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  // Two hex digits per byte. A trailing odd digit is skipped because the loop needs i + 1 < size.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::span<const uint8_t, 16> block(const std::vector<uint8_t>& v, std::size_t offset) {
  // A fixed-extent view with no bounds check, so the caller keeps offset + 16 within v. The tests
  // do this by stepping 16 at a time through whole-block data.
  return std::span<const uint8_t, 16>(v.data() + offset, 16);
}

struct KnownAnswer {
  const char* source;
  const char* key;
  const char* plain;   // whole blocks
  const char* cipher;  // the same number of blocks
  // The expected return of both setup calls: 10, 12 or 14 for 128-, 192- or 256-bit keys.
  int rounds;
};

const KnownAnswer kKnownAnswers[] = {
    {"FIPS-197 C.1 AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
    {"FIPS-197 C.2 AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
    {"FIPS-197 C.3 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089", 14},
    {"SP 800-38A F.1.1 ECB-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17"
     "ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f"
     "8223207104725dd4",
     10},
    {"SP 800-38A F.1.3 ECB-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17"
     "ad2b417be66c3710",
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eefef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72"
     "fb16691603c18e0e",
     12},
    {"SP 800-38A F.1.5 ECB-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17"
     "ad2b417be66c3710",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff"
     "067d8d8f9e24ecc7",
     14},
};

TEST(Rijndael, KnownAnswersEncryptAndDecrypt) {
  for (const KnownAnswer& v : kKnownAnswers) {
    SCOPED_TRACE(v.source);
    const std::vector<uint8_t> key = fromHex(v.key);
    const std::vector<uint8_t> plain = fromHex(v.plain);
    const std::vector<uint8_t> cipher = fromHex(v.cipher);
    // bits is 8 per key byte, so 16 bytes give 128.
    const int bits = static_cast<int>(key.size() * 8);
    std::array<uint64_t, kRoundKeyWords> enc{};
    std::array<uint64_t, kRoundKeyWords> dec{};
    ASSERT_EQ(crypto::rijndaelSetupEncrypt(enc, key, bits), v.rounds);
    // Decryption gets its own schedule from rijndaelSetupDecrypt, not the encryption one.
    ASSERT_EQ(crypto::rijndaelSetupDecrypt(dec, key, bits), v.rounds);
    // Each 16-byte block is processed on its own (ECB), so the four-block vectors are checked at
    // offsets 0, 16, 32 and 48.
    for (std::size_t at = 0; at < plain.size(); at += 16) {
      std::array<uint8_t, 16> out{};
      crypto::rijndaelEncrypt(enc, v.rounds, block(plain, at), out);
      EXPECT_TRUE(std::equal(out.begin(), out.end(), cipher.begin() + at)) << "encrypt block at " << at;
      crypto::rijndaelDecrypt(dec, v.rounds, block(cipher, at), out);
      EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin() + at)) << "decrypt block at " << at;
    }
  }
}

struct ScheduleWord {
  const char* source;
  const char* key;
  int index;
  // The expected 32-bit value, which sits in the low half of a uint64_t entry.
  uint64_t word;
};

// Words of the expanded keys listed in FIPS-197 Appendix A.
const ScheduleWord kScheduleWords[] = {
    {"A.1 w4", "2b7e151628aed2a6abf7158809cf4f3c", 4, 0xa0fafe17},
    {"A.1 w43", "2b7e151628aed2a6abf7158809cf4f3c", 43, 0xb6630ca6},
    {"A.2 w6", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 6, 0xfe0c91f7},
    {"A.2 w51", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 51, 0x01002202},
    {"A.3 w8", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 8, 0x9ba35411},
    {"A.3 w12", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 12, 0xa8b09c1a},
    {"A.3 w59", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 59, 0x706c631e},
};

TEST(Rijndael, EncryptionScheduleWords) {
  for (const ScheduleWord& w : kScheduleWords) {
    SCOPED_TRACE(w.source);
    const std::vector<uint8_t> key = fromHex(w.key);
    std::array<uint64_t, kRoundKeyWords> rk{};
    ASSERT_NE(crypto::rijndaelSetupEncrypt(rk, key, static_cast<int>(key.size() * 8)), 0);
    // Indices count words from 0. AES-128 has 4 * (10 + 1) = 44 words, so w43 is its last; AES-192
    // has 52 (last w51) and AES-256 has 60 (last w59).
    EXPECT_EQ(rk[w.index], w.word);
    // Checks the whole array, including entries past the schedule, which start at zero from rk{}.
    for (uint64_t word : rk) EXPECT_EQ(word >> 32, 0u) << "upper half of a round-key word";
  }
}

TEST(Rijndael, UnsupportedKeySizesGiveNoSchedule) {
  // 64 bytes is more than any size needs, so in this loop only bits can cause a refusal.
  const std::vector<uint8_t> key(64, 0x11);
  std::array<uint64_t, kRoundKeyWords> rk{};
  // Only 128, 192 and 256 bits are accepted; 127 and 129 test the neighbours of 128.
  for (int bits : {0, 64, 100, 127, 129, 512}) {
    SCOPED_TRACE(bits);
    EXPECT_EQ(crypto::rijndaelSetupEncrypt(rk, key, bits), 0);
    EXPECT_EQ(crypto::rijndaelSetupDecrypt(rk, key, bits), 0);
  }
  // Fewer key bytes than the size asks for: no schedule, nothing read past them.
  const std::vector<uint8_t> shortKey(31, 0x11);
  // 256 bits need 32 key bytes, and only 31 are given.
  EXPECT_EQ(crypto::rijndaelSetupEncrypt(rk, shortKey, 256), 0);
  EXPECT_EQ(crypto::rijndaelSetupDecrypt(rk, shortKey, 256), 0);
}

}  // namespace
