/*
 * These tests check crypto::aesencryptecb and aesdecryptecb against OpenSSL's AES-256-ECB without
 * padding, with keys and data drawn from a seeded generator. Encryption always appends 1 to 16
 * zero bytes, so a whole block is added when the length is already a multiple of 16. Decryption
 * only zero-fills to the next block boundary. The key is read as 32 raw bytes, and a null key
 * means 32 zero bytes.
 */
#include "crypto/aes_ecb.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "crypto/openssl_reference.h"

namespace {

using reference::hexOf;

std::array<uint8_t, 32> randomKey(std::mt19937& rng) {
  std::array<uint8_t, 32> key{};
  for (uint8_t& b : key) b = static_cast<uint8_t>(rng());
  return key;
}

const char* asChars(const std::array<uint8_t, 32>& key) { return reinterpret_cast<const char*>(key.data()); }

// Against OpenSSL's AES-256-ECB without padding: encryption over the data with
// 16 - (n mod 16) zero bytes appended, decryption over the data completed with
// zero bytes to whole blocks.
TEST(AesEcb, MatchesOpenSslForLengthsZeroTo64) {
  // The fixed seed makes every failing length reproducible.
  std::mt19937 rng(7);
  for (std::size_t n = 0; n <= 64; ++n) {
    SCOPED_TRACE(n);
    const std::array<uint8_t, 32> key = randomKey(rng);
    std::string data(n, '\0');
    for (char& c : data) c = static_cast<char>(rng());

    // n = 0 gives 16 zero bytes and n = 16 gives 32 bytes, which matches the size expected on the
    // next lines.
    std::string padded = data + std::string(16 - n % 16, '\0');
    const std::string cipher = crypto::aesencryptecb(data, asChars(key));
    EXPECT_EQ(cipher.size(), 16 * (n / 16 + 1));
    EXPECT_EQ(hexOf(cipher), hexOf(reference::aes256Ecb(padded, key, true)));

    const std::string plain = crypto::aesdecryptecb(data, asChars(key));
    // n = 0 gives an empty result and n = 17 gives 32 bytes.
    EXPECT_EQ(plain.size(), (n + 15) / 16 * 16);
    EXPECT_EQ(hexOf(plain), hexOf(reference::aes256Ecb(reference::zeroFill(data, 16), key, false)));

    EXPECT_EQ(hexOf(crypto::aesdecryptecb(cipher, asChars(key))), hexOf(padded)) << "round trip keeps the zeros";
  }
}

TEST(AesEcb, NullKeyIsThirtyTwoZeroBytes) {
  const std::array<uint8_t, 32> zeros{};
  const std::string data = "sixteen bytes!!!and more";
  EXPECT_EQ(hexOf(crypto::aesencryptecb(data, nullptr)),
            hexOf(reference::aes256Ecb(reference::zeroFill(data + '\0', 16), zeros, true)));
  EXPECT_EQ(hexOf(crypto::aesdecryptecb(data, nullptr)),
            hexOf(reference::aes256Ecb(reference::zeroFill(data, 16), zeros, false)));
}

TEST(AesEcb, ZeroBytesInKeyAndDataAreOrdinaryBytes) {
  std::array<uint8_t, 32> key{};
  // The key is passed as const char*, so a zero byte must not end it.
  key[0] = 0x00;  // a leading zero ends nothing: all 32 bytes are the key
  for (std::size_t i = 1; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
  const std::string data("ab\0cd\0\0", 7);
  EXPECT_EQ(hexOf(crypto::aesencryptecb(data, asChars(key))),
            hexOf(reference::aes256Ecb(reference::zeroFill(data, 16), key, true)));
}

}  // namespace
