#include "nationalcipher/sm4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/openssl_reference.h"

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
