/*
 * DesEcb encrypts or decrypts with two-key triple DES in ECB mode. With mode 1 it makes new keys
 * and writes a 30-byte DER key block holding them, then returns the ciphertext as upper-case hex.
 * With mode 0 it decrypts under a 16-byte key it is given and returns the raw bytes, zero padding
 * kept. Both modes zero-fill data to whole 8-byte blocks. Results are checked against OpenSSL's
 * des-ede-ecb, along with the OneCount and conv bit routines.
 */
#include "crypto/des_ecb.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "crypto/openssl_reference.h"

namespace {

using reference::bytes;
using reference::hexOf;

// The key block is filled with this marker so any byte written by DesEcb can be seen.
constexpr uint8_t kMarker = 0xA5;

struct Encryption {
  std::string hex;
  // One byte longer than the 30 bytes DesEcb writes, so a write past them can be caught.
  std::array<uint8_t, 31> keyblock;
};

Encryption encrypt(std::string_view data) {
  Encryption e;
  e.keyblock.fill(0);
  e.hex = crypto::DesEcb(data, 1, e.keyblock, {});
  return e;
}

std::string keysOf(const std::array<uint8_t, 31>& keyblock) {
  // The 16 key bytes start at offset 4, after the SEQUENCE and OCTET STRING headers.
  return std::string(reinterpret_cast<const char*>(keyblock.data()) + 4, 16);
}

std::string asText(std::span<const uint8_t> b) { return std::string(reinterpret_cast<const char*>(b.data()), b.size()); }

// The key block's DER fields, read back byte by byte.
void expectKeyBlockFields(const std::array<uint8_t, 31>& keyblock) {
  // 0x1c is 28, the 30 bytes less the two header bytes; 0x10 is 16.
  EXPECT_EQ(hexOf(asText(std::span(keyblock).first(4))), "301c0410") << "SEQUENCE of 28, OCTET STRING of 16";
  EXPECT_EQ(hexOf(asText(std::span(keyblock).subspan(20, 10))), "04089999999999999999")
      << "OCTET STRING of 8, eight 0x99";
  EXPECT_EQ(keyblock[30], 0) << "nothing written after the 30 bytes";
  for (int i = 4; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::popcount(keyblock[i]) % 2, 1) << "every key byte has odd parity";
  }
}

// Encryption checked against OpenSSL's des-ede-ecb under the keys in the block.
TEST(DesEcb, EncryptsUnderTheKeysOfItsBlock) {
  const struct {
    std::size_t length;
    std::size_t hexDigits;
  } kCases[] = {{1, 16}, {7, 16}, {8, 16}, {9, 32}, {16, 32}, {17, 48}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    std::string data;
    for (std::size_t i = 0; i < c.length; ++i) data += static_cast<char>(0x31 + i);
    const Encryption e = encrypt(data);
    ASSERT_EQ(e.hex.size(), c.hexDigits);
    expectKeyBlockFields(e.keyblock);
    const std::string expected = reference::desEdeEcb(reference::zeroFill(data, 8), keysOf(e.keyblock), true);
    EXPECT_EQ(e.hex, reference::upperHex(expected));
  }
}

TEST(DesEcb, FreshKeysEveryCall) {
  const Encryption a = encrypt("same data");
  const Encryption b = encrypt("same data");
  // Identical data gives different keys and ciphertexts, so the keys come from a new source on
  // every call.
  EXPECT_NE(hexOf(keysOf(a.keyblock)), hexOf(keysOf(b.keyblock)));
  EXPECT_NE(a.hex, b.hex);
}

TEST(DesEcb, DecryptsWithGivenKeysKeepingPadding) {
  const std::string data = "fourteen bytes";
  const Encryption e = encrypt(data);
  const std::string keys = keysOf(e.keyblock);
  const auto key = std::span(reinterpret_cast<const uint8_t*>(keys.data()), keys.size());
  std::array<uint8_t, 31> untouched;
  untouched.fill(kMarker);
  // The 14 bytes were padded to 16 when encrypted, and decryption returns all 16 with the two
  // zeros kept.
  const std::string plain = crypto::DesEcb(reference::unhex(e.hex), 0, untouched, key);
  EXPECT_EQ(hexOf(plain), hexOf(data + std::string(2, '\0')));
  for (uint8_t b : untouched) EXPECT_EQ(b, kMarker) << "decryption writes no key block";

  // Data that is not whole blocks is zero-filled before decryption too.
  const std::string partial = "\x01\x02\x03";
  EXPECT_EQ(hexOf(crypto::DesEcb(partial, 0, {}, key)),
            hexOf(reference::desEdeEcb(reference::zeroFill(partial, 8), keys, false)));
}

// FIPS 81, appendix B (ECB): key 0123456789ABCDEF, "Now is the time for all ".
// With K1 = K2 the EDE order collapses to single DES under that key.
TEST(DesEcb, EqualHalvesAreSingleDes) {
  // With both halves equal, encrypt-decrypt-encrypt under one key reduces to a single encryption.
  const std::string key = reference::unhex("0123456789ABCDEF0123456789ABCDEF");
  const std::string cipher = reference::unhex("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
  EXPECT_EQ(crypto::DesEcb(cipher, 0, {}, std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size())),
            "Now is the time for all ");
}

TEST(DesEcb, RefusalsTouchNothing) {
  std::array<uint8_t, 31> keyblock;
  keyblock.fill(kMarker);
  EXPECT_EQ(crypto::DesEcb("", 1, keyblock, {}), "") << "empty data";
  // A 29-byte block buffer is too short for the 30 bytes, so the call refuses before writing
  // anything.
  EXPECT_EQ(crypto::DesEcb("data", 1, std::span(keyblock).first(29), {}), "") << "key block buffer of 29 bytes";
  for (uint8_t b : keyblock) EXPECT_EQ(b, kMarker);

  const std::array<uint8_t, 15> shortKey{};
  EXPECT_EQ(crypto::DesEcb("data", 0, {}, shortKey), "") << "decryption key of 15 bytes";
  EXPECT_EQ(crypto::DesEcb("", 0, {}, std::array<uint8_t, 16>{}), "") << "empty data";

  // Four bytes fill one block, giving 16 hex digits.
  EXPECT_EQ(crypto::DesEcb("data", 1, std::span(keyblock).first(30), {}).size(), 16u) << "30 bytes are enough";
}

// The parity routines: OneCount counts bits, conv flips bit 0, which turns an
// even-parity byte into an odd-parity one.
TEST(DesParity, BitRoutines) {
  for (uint32_t x : {0u, 1u, 3u, 0x80u, 0xFEu, 0xFFu, 0x80000001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(crypto::OneCount(x), std::popcount(x));
  }
  const struct {
    int in;
    int out;
  } kFlips[] = {{0x00, 0x01}, {0x03, 0x02}, {0xFF, 0xFE}, {0x01, 0x00}, {0x80, 0x81}, {0xFE, 0xFF}};
  for (const auto& f : kFlips) {
    SCOPED_TRACE(f.in);
    EXPECT_EQ(crypto::conv(f.in), f.out);
  }
}

}  // namespace
