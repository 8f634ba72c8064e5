#include "crypto/base64.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "crypto/openssl_reference.h"

namespace {

using crypto::Base64;
using reference::bytes;

struct Vector {
  std::string_view bytes;
  std::string_view text;
};

// RFC 4648, section 10, plus high bytes that must encode as unsigned values.
const Vector kRfc4648[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFF\xFF", "////"},
};

TEST(Base64, Rfc4648VectorsBothWays) {
  for (const Vector& v : kRfc4648) {
    SCOPED_TRACE(std::string(v.text));
    EXPECT_EQ(Base64::encode64(v.bytes), v.text);
    EXPECT_EQ(Base64::decode64(v.text), v.bytes);
  }
}

TEST(Base64, EncoderMatchesOpenSslOverRandomInputs) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string input(rng() % 300, '\0');
    for (char& c : input) c = static_cast<char>(rng());
    SCOPED_TRACE(input.size());
    const std::string text = Base64::encode64(input);
    EXPECT_EQ(text, reference::base64(input));
    EXPECT_EQ(Base64::decode64(text), input);
  }
}

struct LenientCase {
  std::string_view text;
  std::string expected;
  const char* why;
};

// What the decoder makes of text that is not canonical base64. Characters
// outside the alphabet count as 0xFF; nothing is skipped or rejected.
const LenientCase kLenient[] = {
    {"Zm9vYg", "foob", "4k+2 characters without padding: like Zm9vYg=="},
    {"Zm9vYmE", "fooba", "4k+3 characters without padding: like Zm9vYmE="},
    {"A", bytes({0x03}), "a lone character yields (val << 2) | 3"},
    {"Zm9vA", bytes({'f', 'o', 'o', 0x03}), "4k+1: one more byte from the last character"},
    {"Zg==Zm9v", "f", "the first padding ends the whole text"},
    {"Zm8=Zm9v", "fo", "padding in the fourth place ends it too"},
    {"AB=C", bytes({0x00}), "padding in the third place: one byte"},
    {"ABC=", bytes({0x00, 0x10}), "padding in the fourth place: two bytes"},
    {"=AAA", bytes({0xFC, 0x00, 0x00}), "'=' in the first place is an ordinary 0xFF"},
    {"A=AA", bytes({0x03, 0xF0, 0x00}), "'=' in the second place is an ordinary 0xFF"},
    {"Zm9v=", bytes({'f', 'o', 'o', 0xFF}), "a lone '=' after whole groups"},
    {"*", bytes({0xFF}), "a character outside the alphabet"},
    {"Zm9v\nYmFy", bytes({'f', 'o', 'o', 0xFD, 0x89, 0x85, 0xCB}), "a line break is decoded, not skipped"},
    {"Zm 9v", bytes({'f', 'o', 0xFD, 0xBF}), "a space is decoded, not skipped"},
    {"", "", "empty text"},
};

TEST(Base64, LenientDecoderCases) {
  for (const LenientCase& c : kLenient) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(reference::hexOf(Base64::decode64(c.text)), reference::hexOf(c.expected));
  }
}

// A text of 4k+1 characters ends in a group of one: the decoder must not look
// at the byte after the last character. The text sits in a heap block of
// exactly its size, so AddressSanitizer reports any read past it.
TEST(Base64, LoneLastCharacterReadsNothingPastTheEnd) {
  for (std::string_view text : {std::string_view("A"), std::string_view("Zm9vA"), std::string_view("Zm9vYmFyZ")}) {
    SCOPED_TRACE(std::string(text));
    auto exact = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), exact.get());
    const std::string decoded = Base64::decode64(std::string_view(exact.get(), text.size()));
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(static_cast<unsigned char>(decoded.back()) & 0x03, 0x03);
  }
}

}  // namespace
