#include "nationalcipher/sm4_wrap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "crypto/openssl_reference.h"
#include "crypto/session_key.h"
#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm_reference.h"

namespace {

std::span<const uint8_t> material(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The wrapping by its definition: SM4-ECB with PKCS#7 padding under the ASCII
// codes of the first 16 characters of the base64 text of the session key.
std::string referenceSm4Wrap(const std::string& data, const std::string& keyMaterial) {
  const std::string key = reference::referenceWrappingKey(keyMaterial).substr(0, 16);
  return reference::base64(smref::sm4(EVP_sm4_ecb(), key, "", data, true, true));
}

TEST(Sm4Wrap, MatchesDefinitionAndLengths) {
  const std::string keyMaterial = "page key material";
  struct Case {
    std::size_t length;
    std::size_t characters;  // base64 of 16 * (n / 16 + 1) bytes
  } cases[] = {{1, 24}, {15, 24}, {16, 44}, {17, 44}, {100, 152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string data = smref::randomBytes(c.length);
    const std::string wrapped = nationalcipher::wrapWithSm4(data, material(keyMaterial));
    EXPECT_EQ(wrapped.size(), c.characters);
    EXPECT_EQ(wrapped, referenceSm4Wrap(data, keyMaterial));
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(crypto::kp), 32), reference::referenceSessionKey(keyMaterial));
}

// Only the first 12 bytes of the session key reach the 16 key characters: key
// material that differs from its 17th byte on wraps alike.
TEST(Sm4Wrap, OnlyTheFirstTwelveSessionKeyBytesCount) {
  const std::string first = std::string("sixteen bytes ok") + "tail one";
  const std::string second = std::string("sixteen bytes ok") + "another tail";
  ASSERT_NE(reference::referenceSessionKey(first), reference::referenceSessionKey(second));
  EXPECT_EQ(nationalcipher::wrapWithSm4("text", material(first)), nationalcipher::wrapWithSm4("text", material(second)));
}

}  // namespace
