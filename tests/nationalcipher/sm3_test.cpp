#include "nationalcipher/sm3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "crypto/openssl_reference.h"
#include "nationalcipher/m_sm3.h"
#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm3_form_seam.h"
#include "nationalcipher/sm_reference.h"

namespace {

using namespace nationalcipher;
using sm3_form_seam::Form;

// The digest tests run in each form of the compression: as shipped (the AVX2
// form for long runs of blocks on AMD's processors with AVX2), every
// compression in the plain form, and every compression in the AVX2 form.
class Sm3InEachForm : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    if (GetParam() == Form::kAvx2 && !sm3_form_seam::avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    sm3_form_seam::use(GetParam());
  }
  void TearDown() override { sm3_form_seam::use(Form::kChosen); }

  // Runs `steps` with every compression in the plain form, then goes back to
  // the form under test.
  template <typename Steps>
  void inPlainForm(Steps steps) {
    sm3_form_seam::use(Form::kPlain);
    steps();
    sm3_form_seam::use(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Forms, Sm3InEachForm, ::testing::Values(Form::kChosen, Form::kPlain, Form::kAvx2),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           switch (info.param) {
                             case Form::kChosen:
                               return "Chosen";
                             case Form::kPlain:
                               return "Plain";
                             case Form::kAvx2:
                               return "Avx2";
                           }
                           return "Unknown";
                         });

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

TEST_P(Sm3InEachForm, StandardExamples) {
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

// Random messages of every length from 0 to 300 bytes, which crosses the
// block and padding boundaries of the first five blocks (55 bytes fit the
// length in one block, 56 need a second), then longer ones up to 1 MiB,
// against OpenSSL's SM3.
TEST_P(Sm3InEachForm, AgreesWithOpenSslAcrossLengths) {
  std::vector<std::size_t> lengths(301);
  std::iota(lengths.begin(), lengths.end(), std::size_t{0});
  lengths.insert(lengths.end(), {1000, 4099, 1024 * 1024});
  for (std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::string data = smref::randomBytes(length);
    EXPECT_EQ(coreDigest(data), smref::sm3(data));
    EXPECT_EQ(recordDigest(data), smref::sm3(data));
  }
}

TEST_P(Sm3InEachForm, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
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

// Absorbing one byte at a time, step by step: store the byte at block
// position (Nl / 8) mod 64 (the first byte of a word clears it), add 8 to the
// low count, carry into the high count when it wraps, and compress as soon as
// a block is complete. SM3_Update must leave exactly this context.
void absorbByteByByte(SM3_CTX& c, const unsigned char* bytes, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) {
    const unsigned pos = (c.Nl / 8) % 64;
    uint32_t& word = c.W[pos / 4];
    word = (pos % 4 == 0 ? 0 : word) | uint32_t{bytes[i]} << (24 - 8 * (pos % 4));
    c.Nl += 8;
    if (c.Nl == 0) ++c.Nh;
    if (c.Nl % 512 == 0) SM3_Transform(&c);
  }
}

// Finishing with the padding absorbed byte by byte as well.
void finishByteByByte(SM3_CTX& c, unsigned char md[32]) {
  const uint32_t low = c.Nl;
  const uint32_t high = c.Nh;
  const unsigned char pad = 0x80;
  const unsigned char zero = 0;
  absorbByteByByte(c, &pad, 1);
  while (c.Nl % 512 != 448) absorbByteByByte(c, &zero, 1);
  c.W[14] = high;
  c.W[15] = low;
  SM3_Transform(&c);
  for (int i = 0; i < 32; ++i) md[i] = static_cast<unsigned char>(c.V[i / 4] >> (24 - 8 * (i % 4)));
}

bool sameContext(const SM3_CTX& a, const SM3_CTX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Pieces of random sizes (empty ones included), from counts that start fresh,
// mid-word, just before the low word wraps into the high word and before both
// wrap, and pieces long enough for runs of whole blocks: after every call the
// whole context (V, the counts, W0..W67, W') is what byte-by-byte absorbing
// in the plain form leaves, and so is the finished one.
TEST_P(Sm3InEachForm, UpdateLeavesTheContextOfByteByByteAbsorbing) {
  struct Start {
    const char* name;
    uint32_t low;
    uint32_t high;
    std::size_t longestPiece;
  };
  const Start starts[] = {
      {"fresh", 0, 0, 200},
      {"mid-word", 8 * 70, 0, 200},
      {"low count wraps", 0u - 8 * 1000, 5, 200},
      {"low count wraps mid-block", 0u - 8 * 1003, 5, 200},
      {"both counts wrap", 0u - 8 * 700, 0xFFFFFFFF, 200},
      // 3000 bytes leave 4 before the low count wraps: the padding completes
      // that block, so the carry comes from finishing.
      {"padding wraps the low count", 0u - 8 * 3004, 7, 200},
      {"long runs of blocks", 8 * 3, 0, 2000},
      {"a long run of blocks wraps both counts", 0u - 8 * 1600, 0xFFFFFFFF, 2000},
  };
  std::mt19937 pick(20260412);
  const std::string data = smref::randomBytes(3000);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    std::uniform_int_distribution<std::size_t> pieceSize(0, start.longestPiece);
    SM3_CTX ours;
    ASSERT_EQ(SM3_Init(&ours), 1);
    ASSERT_EQ(SM3_Update(&ours, bytes, 150), 1);  // W holds an earlier block and its expansion
    ours.Nl = start.low;
    ours.Nh = start.high;
    SM3_CTX expected = ours;
    std::size_t at = 0;
    while (at < data.size()) {
      const std::size_t n = std::min(pieceSize(pick), data.size() - at);
      ASSERT_EQ(SM3_Update(&ours, bytes + at, n), 1);
      inPlainForm([&] { absorbByteByByte(expected, bytes + at, n); });
      ASSERT_TRUE(sameContext(ours, expected)) << "after " << at + n << " bytes";
      at += n;
    }
    unsigned char md[32];
    unsigned char expectedMd[32];
    ASSERT_EQ(SM3_Final(&ours, md), 1);
    inPlainForm([&] { finishByteByByte(expected, expectedMd); });
    EXPECT_TRUE(sameContext(ours, expected));
    EXPECT_EQ(std::memcmp(md, expectedMd, 32), 0);
  }
}

// A count set by hand to part of a byte never reaches a block boundary: bytes
// are stored as one at a time would store them, nothing is compressed, and
// finishing (whose padding could never end) is refused with the context kept.
TEST(Sm3, CountWithPartOfAByteIsAbsorbedLikeSingleBytesAndNotFinished) {
  const std::string data = smref::randomBytes(300);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  SM3_CTX ours;
  ASSERT_EQ(SM3_Init(&ours), 1);
  ours.Nl = 8 * 60 + 3;
  SM3_CTX expected = ours;
  ASSERT_EQ(SM3_Update(&ours, bytes, data.size()), 1);
  absorbByteByByte(expected, bytes, data.size());
  EXPECT_TRUE(sameContext(ours, expected));

  unsigned char md[32];
  EXPECT_EQ(SM3_Final(&ours, md), 0);
  EXPECT_TRUE(sameContext(ours, expected));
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
