/*
 * These tests check crypto::Base64Encode against fixed vectors and against Base64::encode64 on a
 * longer input.
 */
#include "crypto/base64_encode.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/base64.h"

namespace {

// RFC 4648, section 10, and the padding of a 128-byte RSA result.
TEST(Base64Encode, StandardVectors) {
  const struct {
    std::string bytes;
    std::string text;
  } kCases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\x00", 3), "+/8A"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(crypto::Base64Encode(c.bytes), c.text);
  }
}

TEST(Base64Encode, SameTextAsTheSystemEncoder) {
  std::string bytes;
  // The product wraps modulo 256 when cast to char, giving varied bytes. 128 bytes are 42 groups
  // of three plus 2 bytes, so the text is 43 × 4 = 172 characters with exactly one '='.
  for (int i = 0; i < 128; ++i) bytes += static_cast<char>(i * 37 + 11);
  const std::string text = crypto::Base64Encode(bytes);
  ASSERT_EQ(text.size(), 172u);
  EXPECT_EQ(text.back(), '=');
  EXPECT_NE(text[170], '=');
  EXPECT_EQ(text, crypto::Base64::encode64(bytes));
}

}  // namespace
