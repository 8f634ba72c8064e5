/*
 * Checks that sm3hex gives the SM3 digest as upper-case hex: once for the standard example and
 * once against OpenSSL's digest.
 */
#include "nationalcipher/sm3_hex_digest.h"

#include <gtest/gtest.h>

#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm_reference.h"

namespace {

TEST(Sm3HexDigest, UpperCaseHexOfTheDigest) {
  // GB/T 32905 example 1, in upper case.
  EXPECT_EQ(nationalcipher::sm3hex("abc"), "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0");
  // Random inputs of 1 and 100 bytes are compared with OpenSSL's SM3 digest, upper-cased.
  for (std::size_t length : {1, 100}) {
    const std::string data = smref::randomBytes(length);
    EXPECT_EQ(nationalcipher::sm3hex(data), smref::upperHex(smref::sm3(data)));
  }
}

}  // namespace
