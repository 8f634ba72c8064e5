#include "nationalcipher/sm4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/openssl_reference.h"
#include "nationalcipher/sm_reference.h"

namespace {

using namespace nationalcipher;

// GB/T 32907, appendix A: the example key and plaintext are the same 16 bytes.
const unsigned char kExample[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                    0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

std::string hex(const unsigned char* p) { return reference::hexOf(std::string(reinterpret_cast<const char*>(p), 16)); }

TEST(Sm4, StandardExampleOneBlock) {
  uint32_t rk[32];
  SM4InitKey(kExample, rk);
  EXPECT_EQ(rk[0], 0xF12186F9u);  // GB/T 32907 A.1, round keys rk0 and rk31
  EXPECT_EQ(rk[31], 0x9124A012u);

  unsigned char cipher[16];
  SM4EncryptBlock(kExample, cipher, rk);
  EXPECT_EQ(hex(cipher), "681edf34d206965e86b3e94f536e4246");
  unsigned char plain[16];
  SM4DecryptBlock(cipher, plain, rk);
  EXPECT_EQ(hex(plain), hex(kExample));
}

TEST(Sm4, StandardExampleMillionFold) {
  uint32_t rk[32];
  SM4InitKey(kExample, rk);
  unsigned char block[16];
  std::memcpy(block, kExample, 16);
  for (int i = 0; i < 1000000; ++i) SM4EncryptBlock(block, block, rk);  // in place, as the standard's loop
  EXPECT_EQ(hex(block), "595298c7c6fd271f0402f804c33d3f66");  // GB/T 32907 A.2
}

TEST(Sm4, BlockInPlaceEqualsSeparateBuffers) {
  uint32_t rk[32];
  SM4InitKey(kExample, rk);
  unsigned char separate[16];
  unsigned char inPlace[16];
  std::memcpy(inPlace, kExample, 16);
  SM4EncryptBlock(kExample, separate, rk);
  SM4EncryptBlock(inPlace, inPlace, rk);
  EXPECT_EQ(hex(inPlace), hex(separate));
  SM4DecryptBlock(inPlace, inPlace, rk);
  EXPECT_EQ(hex(inPlace), hex(kExample));
}

// The key schedule reads its S-box without indexing it by the key. Keys made
// so that the first schedule word's S-box input is v in all four bytes
// (K1 ^ K2 ^ K3 ^ CK0 = v v v v, with K = MK ^ FK) reach every entry in every
// byte position; each encrypts a block as OpenSSL's SM4 does.
TEST(Sm4, KeyScheduleAgreesWithOpenSslForEveryFirstSboxInput) {
  constexpr uint32_t kFk1 = 0x56AA3350, kFk2 = 0x677D9197, kFk3 = 0xB27022DC, kCk0 = 0x00070E15;
  const std::string block(reinterpret_cast<const char*>(kExample), 16);
  for (uint32_t v = 0; v < 256; ++v) {
    SCOPED_TRACE(v);
    const uint32_t words[4] = {0, kFk1 ^ kCk0 ^ (v * 0x01010101u), kFk2, kFk3};
    unsigned char key[16];
    for (int i = 0; i < 16; ++i) key[i] = static_cast<unsigned char>(words[i / 4] >> (24 - 8 * (i % 4)));
    uint32_t rk[32];
    SM4InitKey(key, rk);
    unsigned char ours[16];
    SM4EncryptBlock(kExample, ours, rk);
    const std::string theirs =
        smref::sm4(EVP_sm4_ecb(), std::string(reinterpret_cast<const char*>(key), 16), "", block, true, false);
    EXPECT_EQ(hex(ours), reference::hexOf(theirs));
  }
}

TEST(Sm4, ChangeEndianSwapsWholeWordsOnly) {
  struct Case {
    uint8_t length;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0102030405060708090a"},
      {4, "0403020105060708090a"},
      {7, "0403020105060708090a"},  // the three bytes after the word stay
      {8, "0403020108070605090a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.length));
    unsigned char buf[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ChangeEndian(buf, c.length);
    EXPECT_EQ(reference::hexOf(std::string(reinterpret_cast<char*>(buf), 10)), c.expected);
  }
}

}  // namespace
