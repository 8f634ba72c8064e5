/*
 * Checks getsessionkey and wrapWithSessionKey against an independent OpenSSL-based pipeline built
 * from the reference helpers. getsessionkey fills the global buffer crypto::kp and returns it, so
 * the tests read kp directly after each call. kp holds 32 key bytes followed by a byte the tests
 * expect to be zero. Because kp is shared, the tests run in sequence on whatever the previous call
 * left there. The later tests pin down which key bytes the wrapping uses and the length of its
 * base64 output.
 */
#include "crypto/session_key.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "crypto/openssl_reference.h"

namespace {

using reference::hexOf;

using reference::asKey;
using reference::builtInKey;
using reference::referenceSessionKey;
using reference::referenceWrap;

// Views the string's bytes as uint8_t without copying, so the view must not outlive the string.
std::span<const uint8_t> span(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Copies the 32 key bytes of kp, leaving out the byte after them.
std::string kpBytes() { return std::string(reinterpret_cast<const char*>(crypto::kp), 32); }

std::string randomBytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  // Each byte is the low 8 bits of one generator output. The fixed seed 42 in the test gives the
  // same inputs on every run.
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

TEST(SessionKey, DerivationAndWrappingMatchAnIndependentPipeline) {
  std::mt19937 rng(42);
  // Key material lengths around the block and session-key sizes; each case
  // runs right after the previous one, as objects with different input1 would.
  for (std::size_t length : {0, 1, 15, 16, 17, 20, 31, 32, 33, 48, 100}) {
    const std::string material = randomBytes(rng, length);
    SCOPED_TRACE("key material of " + std::to_string(length) + " bytes");
    // getsessionkey returns kp itself, so this compares pointers, not contents.
    EXPECT_EQ(crypto::getsessionkey(span(material)), crypto::kp);
    EXPECT_EQ(hexOf(kpBytes()), hexOf(referenceSessionKey(material)));
    // Index 32 is expected to hold zero after every derivation.
    EXPECT_EQ(crypto::kp[32], 0);
    for (std::size_t n : {0, 1, 5, 15, 16, 17, 47, 100}) {
      SCOPED_TRACE("data of " + std::to_string(n) + " bytes");
      const std::string data = randomBytes(rng, n);
      EXPECT_EQ(crypto::wrapWithSessionKey(data, span(material)), referenceWrap(data, material));
    }
  }
}

TEST(SessionKey, NoKeyMaterialGivesZeroKeyAndLettersAKey) {
  // kp is filled with 0x5A first, so a call that left kp alone would fail the zero check below.
  std::memset(crypto::kp, 0x5A, 32);
  crypto::getsessionkey({});
  EXPECT_EQ(kpBytes(), std::string(32, '\0'));
  // 32 bytes are 256 bits, which base64 writes as 43 six-bit characters plus one '='. With all
  // bits zero every character is 'A'.
  EXPECT_EQ(reference::base64(kpBytes()), std::string(43, 'A') + "=");
  // The wrapping key is then 32 letters A.
  const std::string data = "hello";
  // The expected wrap is "hello" plus a terminating zero, zero-filled to one 16-byte block,
  // encrypted with AES-256-ECB under a key of 32 'A' characters, then base64-encoded.
  const std::string expected = reference::base64(
      reference::aes256Ecb(reference::zeroFill(data + '\0', 16), asKey(std::string(32, 'A')), true));
  EXPECT_EQ(crypto::wrapWithSessionKey(data, {}), expected);
}

TEST(SessionKey, ShortMaterialLeavesSecondHalfZeroAndLongMaterialIsCut) {
  const std::string sixteen = "0123456789abcdef";
  crypto::getsessionkey(span(sixteen));
  // With 16 bytes of material, the tests expect the second half of kp to be zero.
  EXPECT_EQ(kpBytes().substr(16), std::string(16, '\0'));

  const std::string fortyEight(48, 'k');
  // first32 shares its first 32 bytes with fortyEight and differs after them. Equal kp values then
  // show that input past byte 32 is ignored.
  const std::string first32 = fortyEight.substr(0, 32) + std::string(16, 'x');
  crypto::getsessionkey(span(fortyEight));
  const std::string a = kpBytes();
  crypto::getsessionkey(span(first32));
  EXPECT_EQ(hexOf(kpBytes()), hexOf(a)) << "bytes after the 32nd never matter";
}

// The wrapping key covers only the first 24 bytes of kp: key material chosen so
// that two session keys differ only in their last 8 bytes wraps identically.
TEST(SessionKey, WrappingDependsOnFirst24BytesOfSessionKeyOnly) {
  std::string kpA(32, '\x11');
  std::string kpB = kpA;
  kpB[31] = '\x22';
  // The material is the wanted session key encrypted under the built-in key, so derivation should
  // give back kpA or kpB exactly.
  const std::string materialA = reference::aes256Ecb(kpA, builtInKey(), true);
  const std::string materialB = reference::aes256Ecb(kpB, builtInKey(), true);
  crypto::getsessionkey(span(materialB));
  // This confirms the round trip: materialB derives exactly kpB.
  ASSERT_EQ(hexOf(kpBytes()), hexOf(kpB));
  const std::string expected = referenceWrap("text", materialA);
  EXPECT_EQ(crypto::wrapWithSessionKey("text", span(materialA)), expected);
  // Both wraps equal the one from materialA, although kpA and kpB differ in byte 31.
  EXPECT_EQ(crypto::wrapWithSessionKey("text", span(materialB)), expected);
}

TEST(SessionKey, WrappedLengths) {
  const struct {
    std::size_t dataBytes;
    std::size_t characters;
  } kLengths[] = {{0, 24}, {5, 24}, {15, 24}, {16, 44}, {31, 44}, {32, 64}, {96, 152}, {111, 152}};
  for (const auto& c : kLengths) {
    SCOPED_TRACE(c.dataBytes);
    const std::string wrapped = crypto::wrapWithSessionKey(std::string(c.dataBytes, 'p'), {});
    // The wrapped text is the data plus one zero byte, rounded up to whole 16-byte blocks and
    // base64-encoded. For example, 15 bytes become one block (24 characters), 16 become two (44),
    // 32 become three (64), and 96 or 111 become seven (152).
    EXPECT_EQ(wrapped.size(), c.characters);
  }
  // 16 bytes are one more than a multiple of 3, so base64 ends them with two '=' characters.
  EXPECT_TRUE(crypto::wrapWithSessionKey("12345", {}).ends_with("=="));
}

}  // namespace
