/*
 * Tests crypto::PaddingMsg, which lays out a 128-byte block in order: 0x00, 0x02, a two-digit
 * decimal length of the extra text, the extra text, filler, 0x00, then the message. Sizes that fit
 * are checked field by field. Sizes that cannot fit must give an empty view. One block is also
 * sent through raw RSA with a 1024-bit key and must read back with all fields intact.
 */
#include "crypto/padding_msg.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include <cstdio>

#include "crypto/openssl_reference.h"
#include "crypto/rsa_encrypt.h"

namespace {

using reference::hexOf;

// Checks every field of a 128-byte block built from `message` and `extra`. The
// filler comes from rand(), so only its length and alphabet are checked.
void expectBlockFields(const std::string& block, const std::string& message, const std::string& extra) {
  ASSERT_EQ(block.size(), 128u);
  EXPECT_EQ(block[0], '\0');
  EXPECT_EQ(block[1], '\x02');
  char length[8];
  // The length is zero-padded to two digits, so 9 gives "09".
  std::snprintf(length, sizeof length, "%02zu", extra.size());
  EXPECT_EQ(block.substr(2, 2), length);
  EXPECT_EQ(block.substr(4, extra.size()), extra);
  // The fixed bytes 0x00, 0x02, two length digits and the separating 0x00 take 5 of the 128,
  // leaving 123 for extra text, filler and message. For example, 1 + 1 leaves 121 bytes of filler.
  const std::size_t fillerBytes = 123 - extra.size() - message.size();
  const std::string filler = block.substr(4 + extra.size(), fillerBytes);
  // The allowed set holds no '0' character.
  EXPECT_EQ(filler.find_first_not_of("123456789abcdef"), std::string::npos) << "filler: " << hexOf(filler);
  EXPECT_EQ(block[4 + extra.size() + fillerBytes], '\0');
  // The message runs from just past the separating zero to the end of the block.
  EXPECT_EQ(block.substr(5 + extra.size() + fillerBytes), message);
}

struct Sizes {
  std::size_t message;
  std::size_t extra;
  const char* why;
};

const Sizes kBuilt[] = {
    {1, 1, "121 filler characters, length field 01"},
    {8, 9, "one-digit length gets a leading zero"},
    {16, 10, "two-digit length"},
    {24, 99, "the longest extra text the field can state"},
    {100, 23, "le + lm = 123: no filler, 0x00 right after the extra text"},
};

TEST(PaddingMsg, BlockFields) {
  for (const Sizes& s : kBuilt) {
    SCOPED_TRACE(s.why);
    const std::string message(s.message, 'm');
    const std::string extra(s.extra, 'e');
    // unwipedCopy gives a std::string copy of the block that the helper can inspect.
    expectBlockFields(crypto::PaddingMsg(message, extra).unwipedCopy(), message, extra);
  }
}

const Sizes kRefused[] = {
    {0, 5, "empty message"},
    {5, 0, "empty extra text"},
    {101, 23, "le + lm = 124: no room"},
    {1, 100, "three-digit length does not fit the field"},
    {1, 122, "three-digit length does not fit the field"},
    {23, 100, "three-digit length, although le + lm = 123"},
};

TEST(PaddingMsg, NoBlock) {
  for (const Sizes& s : kRefused) {
    SCOPED_TRACE(s.why);
    // The cases are refused when either text is empty, when the extra text needs three digits (100
    // or more), or when le + lm exceeds 123.
    EXPECT_EQ(crypto::PaddingMsg(std::string(s.message, 'm'), std::string(s.extra, 'e')).view(), "");
  }
}

// The raw RSA output of the block: its fields read back after decryption with
// the private key.
TEST(PaddingMsg, FieldsSurviveRawRsa) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string message = "123456";
  const std::string extra = "20240611120000";
  const std::string block = crypto::PaddingMsg(message, extra).unwipedCopy();
  // No padding is added because the block already has k = 128 bytes for a 1024-bit key, and its
  // leading 0x00 keeps it below the modulus.
  const std::string cipher = crypto::RsaEncrypt(reference::rsaPublicKeyDer(key), block, RSA_NO_PADDING);
  ASSERT_EQ(cipher.size(), 128u);
  expectBlockFields(reference::rsaDecrypt(key, cipher, RSA_NO_PADDING), message, extra);
}

}  // namespace
