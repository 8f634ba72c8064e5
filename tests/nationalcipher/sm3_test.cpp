#include "nationalcipher/sm3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/openssl_reference.h"
#include "nationalcipher/m_sm3.h"
#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm_reference.h"

namespace {

using namespace nationalcipher;

std::string coreDigest(std::string_view data) {
  unsigned char md[32];
  SM3(data.data(), data.size(), md);
  return std::string(reinterpret_cast<const char*>(md), 32);
}

std::string recordDigest(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), md, &length, EVP_veil_sm3(), nullptr) != 1) return "failed";
  return std::string(reinterpret_cast<const char*>(md), length);
}

TEST(Sm3, StandardExamples) {
  struct Example {
    const char* source;
    std::string message;
    const char* digest;
  };
  std::string abcd16;
  for (int i = 0; i < 16; ++i) abcd16 += "abcd";
  const Example examples[] = {
      {"GB/T 32905 example 1", "abc", "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0"},
      {"GB/T 32905 example 2", abcd16, "debe9ff92275b8a138604889c18e5a4d6fdb70e5387e5765293dcba39c0c5732"},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.source);
    EXPECT_EQ(reference::hexOf(coreDigest(e.message)), e.digest);
    EXPECT_EQ(reference::hexOf(recordDigest(e.message)), e.digest);
  }
}

// Lengths around the block and padding boundaries (55 bytes fit the length in
// one block, 56 need a second), then random ones, against OpenSSL's SM3.
TEST(Sm3, AgreesWithOpenSslAcrossLengths) {
  for (std::size_t length : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 4099}) {
    SCOPED_TRACE(length);
    const std::string data = smref::randomBytes(length);
    EXPECT_EQ(coreDigest(data), smref::sm3(data));
    EXPECT_EQ(recordDigest(data), smref::sm3(data));
  }
}

TEST(Sm3, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  const std::string data = smref::randomBytes(300);
  for (std::size_t piece : {0, 1, 7, 63, 64, 65, 299}) {
    SCOPED_TRACE(piece);
    SM3_CTX c;
    ASSERT_EQ(SM3_Init(&c), 1);
    std::size_t at = 0;
    while (at < data.size()) {
      const std::size_t n = std::min(piece == 0 ? 1 : piece, data.size() - at);
      ASSERT_EQ(SM3_Update(&c, data.data() + at, 0), 1);  // empty pieces change nothing
      ASSERT_EQ(SM3_Update(&c, data.data() + at, n), 1);
      at += n;
    }
    unsigned char md[32];
    ASSERT_EQ(SM3_Final(&c, md), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(md), 32), smref::sm3(data));
  }
}

TEST(Sm3, NullArgumentsAreRefusedAndLeaveTheContextUsable) {
  SM3_CTX c;
  ASSERT_EQ(SM3_Init(&c), 1);
  ASSERT_EQ(SM3_Update(&c, "ab", 2), 1);
  const SM3_CTX before = c;

  EXPECT_EQ(SM3_Update(&c, nullptr, 0), 1);
  EXPECT_EQ(SM3_Update(&c, nullptr, 5), 0);
  EXPECT_EQ(SM3_Final(&c, nullptr), 0);
  EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);

  EXPECT_EQ(SM3_Init(nullptr), 0);
  EXPECT_EQ(SM3_Update(nullptr, "a", 1), 0);
  unsigned char md[32];
  EXPECT_EQ(SM3_Final(nullptr, md), 0);

  ASSERT_EQ(SM3_Update(&c, "c", 1), 1);
  ASSERT_EQ(SM3_Final(&c, md), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(md), 32), smref::sm3("abc"));
}

TEST(Sm3Record, CarriesItsIdentifierAndSizes) {
  const EVP_MD* md = EVP_veil_sm3();
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(md, EVP_veil_sm3());
  EXPECT_EQ(EVP_MD_get_type(md), 101973);
  EXPECT_EQ(EVP_MD_get_size(md), 32);
  EXPECT_EQ(EVP_MD_get_block_size(md), 64);
}

TEST(Sm3Record, ContextCopiedMidMessageFinishesLikeTheOriginal) {
  const std::string first = smref::randomBytes(100);
  const std::string rest = smref::randomBytes(37);
  crypto::EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  crypto::EvpMdCtxPtr copy(EVP_MD_CTX_new());
  ASSERT_TRUE(ctx && copy);
  ASSERT_EQ(EVP_DigestInit_ex(ctx.get(), EVP_veil_sm3(), nullptr), 1);
  ASSERT_EQ(EVP_DigestUpdate(ctx.get(), first.data(), first.size()), 1);
  ASSERT_EQ(EVP_MD_CTX_copy_ex(copy.get(), ctx.get()), 1);

  const std::string expected = smref::sm3(first + rest);
  for (EVP_MD_CTX* c : {ctx.get(), copy.get()}) {
    ASSERT_EQ(EVP_DigestUpdate(c, rest.data(), rest.size()), 1);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ASSERT_EQ(EVP_DigestFinal_ex(c, md, &length), 1);
    EXPECT_EQ(length, 32u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(md), length), expected);
  }
}

}  // namespace
