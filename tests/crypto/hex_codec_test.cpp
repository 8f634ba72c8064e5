/*
 * Tests the hex and case-folding helpers in crypto: string2hex, hex2string, hextouch, ToUpperPtr
 * and strupr. Encoding is checked against upper-case hex computed by OpenSSL through the reference
 * helpers. Decoded bytes are compared through reference::hexOf, so a mismatch prints as readable
 * hex instead of raw bytes.
 */
#include "crypto/hex_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/openssl_reference.h"

namespace {

using reference::bytes;
using reference::hexOf;

// All 256 byte values in order, so one string covers every nibble pair.
std::string everyByte() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

TEST(StringToHex, UpperCaseDigitsHighNibbleFirst) {
  EXPECT_EQ(crypto::string2hex(""), "");
  // Each byte becomes two upper-case digits, high nibble first, so 0x0A gives "0A" and 0xFF gives
  // "FF".
  EXPECT_EQ(crypto::string2hex(bytes({0x00, 0x0A, 0xFF})), "000AFF");
  EXPECT_EQ(crypto::string2hex(everyByte()), reference::upperHex(everyByte()));
}

TEST(HexToString, DecodesEitherCaseAndRoundTrips) {
  const std::string all = everyByte();
  EXPECT_EQ(hexOf(crypto::hex2string(reference::upperHex(all))), hexOf(all));
  // hexOf yields lower-case digits, so this line feeds the decoder lower-case text.
  EXPECT_EQ(hexOf(crypto::hex2string(hexOf(all))), hexOf(all)) << "lower-case digits";
  EXPECT_EQ(hexOf(crypto::hex2string(crypto::string2hex(all))), hexOf(all));
}

// Decoding follows the text's length, not a terminating zero. Odd lengths yield nothing. Any
// character outside 0-9, a-f and A-F counts as digit 0, so "zz9g" reads as "zz" giving 0x00 and
// "9g" giving 0x90.
TEST(HexToString, TableOfCases) {
  const struct {
    std::string text;
    std::string expected;
    const char* why;
  } kCases[] = {
      {"", "", "empty text"},
      {"0a", bytes({0x0A}), "lower case"},
      {"0A", bytes({0x0A}), "upper case"},
      {"ff", bytes({0xFF}), "both lower"},
      {"fF", bytes({0xFF}), "mixed"},
      {"Ff", bytes({0xFF}), "mixed"},
      {"FF", bytes({0xFF}), "both upper"},
      {"ABC", "", "odd length: nothing decoded, not even the first pair"},
      {"A", "", "one character"},
      {"G1", bytes({0x01}), "a non-digit counts as 0 (high)"},
      {"1G", bytes({0x10}), "a non-digit counts as 0 (low)"},
      {"  ", bytes({0x00}), "two spaces"},
      {"0x1F", bytes({0x00, 0x1F}), "no prefix is recognised"},
      {std::string("\0a", 2), bytes({0x0A}), "a zero byte is the digit 0, the next character still read"},
      {std::string("a\0", 2), bytes({0xA0}), "zero byte as the low digit"},
      {"zz9g", bytes({0x00, 0x90}), "letters past f are not digits"},
  };
  for (const auto& c : kCases) {
    // Attaches the case's reason to any failure inside this iteration.
    SCOPED_TRACE(c.why);
    EXPECT_EQ(hexOf(crypto::hex2string(c.text)), hexOf(c.expected));
  }
}

TEST(HexTouch, PairsAndNull) {
  // hextouch reads two characters as one byte, high digit first, and a null pointer gives 0.
  EXPECT_EQ(crypto::hextouch(nullptr), 0);
  EXPECT_EQ(crypto::hextouch("e7"), 0xE7);
  EXPECT_EQ(crypto::hextouch("7E"), 0x7E);
}

TEST(CaseFolding, OnlyAsciiLettersChange) {
  EXPECT_EQ(crypto::ToUpperPtr("a"), 'A');
  EXPECT_EQ(crypto::ToUpperPtr("z"), 'Z');
  EXPECT_EQ(crypto::ToUpperPtr("Q"), 'Q');
  // '{' and '`' sit on either side of the ASCII lower-case range, so they test its bounds.
  EXPECT_EQ(crypto::ToUpperPtr("{"), '{') << "just past z";
  EXPECT_EQ(crypto::ToUpperPtr("`"), '`') << "just before a";
  EXPECT_EQ(crypto::ToUpperPtr(nullptr), 0);

  // The bytes above 0x7F (a UTF-8 letter) must pass through unchanged. strupr edits in place and
  // returns its argument.
  char text[] = "3082010a0282\xC3\xA9-xyz";
  EXPECT_EQ(crypto::strupr(text), text);
  EXPECT_STREQ(text, "3082010A0282\xC3\xA9-XYZ");
  EXPECT_EQ(crypto::strupr(nullptr), nullptr);

  // strupr stops at the first zero byte, so the "cd" after it stays lower case.
  char stopsAtZero[] = "ab\0cd";
  crypto::strupr(stopsAtZero);
  EXPECT_EQ(std::string(stopsAtZero, sizeof stopsAtZero - 1), std::string("AB\0cd", 5));
}

}  // namespace
