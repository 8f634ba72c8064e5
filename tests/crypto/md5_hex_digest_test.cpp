/*
 * Checks the two MD5 helpers against known digests: md5hex on raw bytes and md5HexDigest on
 * icu::UnicodeString, each giving 32 upper-case hex digits. Each UnicodeString is built from the
 * vector's UTF-8 bytes. Matching the byte digest therefore shows that md5HexDigest digests the
 * text's UTF-8 encoding.
 */
#include "crypto/md5_hex_digest.h"

#include <gtest/gtest.h>

namespace {

// source names where each expected digest came from and shows up in failure traces. text is a
// string_view, so it may hold any bytes.
struct Vector {
  const char* source;
  std::string_view text;
  const char* digest;
};

const Vector kVectors[] = {
    {"RFC 1321 A.5", "", "D41D8CD98F00B204E9800998ECF8427E"},
    {"RFC 1321 A.5", "a", "0CC175B9C0F1B6A831C399E269772661"},
    {"RFC 1321 A.5", "abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"RFC 1321 A.5", "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"RFC 1321 A.5", "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"RFC 1321 A.5", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"RFC 1321 A.5", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
    // Digests of UTF-8 bytes computed with md5sum.
    {"md5sum", "\xC3\xA9", "66DDCD97CFDEABB2F6FB8A999B4BC76F"},
    {"md5sum", "p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC", "3AB2C1301B7F469BD663E7E45529020A"},
};

TEST(Md5HexDigest, Vectors) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(std::string(v.source) + ": " + std::string(v.text));
    EXPECT_EQ(crypto::md5hex(v.text), v.digest);
    // The same expected digest applies to the UnicodeString form, compared as a UnicodeString.
    EXPECT_EQ(crypto::md5HexDigest(icu::UnicodeString::fromUTF8(v.text)), icu::UnicodeString(v.digest));
  }
}

TEST(Md5HexDigest, PlatformTextIsDigestedUpToItsFirstZero) {
  // The explicit length of 5 keeps the zero character inside the text, as the assertion confirms,
  // yet the expected digest covers only "ab".
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(std::string_view("ab\0cd", 5));
  ASSERT_EQ(text.length(), 5);
  EXPECT_EQ(crypto::md5HexDigest(text), icu::UnicodeString("187EF4436122D1CC2F40DC2B92F0EBA0"));  // MD5 of "ab"
}

}  // namespace
