/*
 * Tests both forms of crypto::RsaEncrypt, checking each result by decrypting with the matching
 * private key. The form taking PKCS#1 RSAPublicKey DER accepts only 1 to 128 bytes of data and
 * ignores bytes after the DER structure. The form taking an EvpPkeyPtr has no such cap and accepts
 * empty data. With RSA_PKCS1_PADDING, data may be at most k - 11 bytes for a k-byte modulus; with
 * RSA_NO_PADDING it must be exactly k bytes and below the modulus. Each failing case expects an
 * empty string.
 */
#include "crypto/rsa_encrypt.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include "crypto/openssl_reference.h"

namespace {

using reference::hexOf;

// A raw RSA message of the key's size: 0x00 first, so below any modulus.
std::string rawBlock(std::size_t size) {
  // With the top byte zero, a 128-byte value is below 2^1016, while a 1024-bit modulus is at least
  // 2^1023.
  std::string block(size, 'r');
  block[0] = '\0';
  block[1] = '\x02';
  return block;
}

TEST(RsaEncrypt, Pkcs1LengthsUnder1024BitKey) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string der = reference::rsaPublicKeyDer(key);
  const struct {
    std::size_t length;
    bool encrypts;
    const char* why;
  } kCases[] = {
      {1, true, "shortest message"},
      {117, true, "k - 11, the PKCS#1 v1.5 limit"},
      {118, false, "refused by the library"},
      {128, false, "refused by the library"},
      {0, false, "empty data: nothing parsed"},
      {129, false, "over 128 bytes: nothing parsed"},
  };
  // For a 1024-bit key k = 128, so PKCS#1 v1.5 fits at most 128 - 11 = 117 bytes.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    const std::string data(c.length, 'd');
    const std::string cipher = crypto::RsaEncrypt(der, data, RSA_PKCS1_PADDING);
    if (!c.encrypts) {
      EXPECT_EQ(cipher, "");
      continue;
    }
    // The result has k bytes whatever the data length.
    ASSERT_EQ(cipher.size(), 128u);
    EXPECT_EQ(reference::rsaDecrypt(key, cipher, RSA_PKCS1_PADDING), data);
  }
}

TEST(RsaEncrypt, RawNeedsExactlyKeySizeBelowModulus) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string der = reference::rsaPublicKeyDer(key);
  const std::string block = rawBlock(128);
  const std::string cipher = crypto::RsaEncrypt(der, block, RSA_NO_PADDING);
  ASSERT_EQ(cipher.size(), 128u);
  EXPECT_EQ(hexOf(reference::rsaDecrypt(key, cipher, RSA_NO_PADDING)), hexOf(block));

  EXPECT_EQ(crypto::RsaEncrypt(der, rawBlock(127), RSA_NO_PADDING), "") << "shorter than the key";
  // All 0xFF is the largest 128-byte value, so no 1024-bit modulus exceeds it.
  EXPECT_EQ(crypto::RsaEncrypt(der, std::string(128, '\xFF'), RSA_NO_PADDING), "") << "not below the modulus";
}

TEST(RsaEncrypt, KeyForms) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string der = reference::rsaPublicKeyDer(key);
  EXPECT_EQ(crypto::RsaEncrypt("", "data", RSA_PKCS1_PADDING), "");
  EXPECT_EQ(crypto::RsaEncrypt("not a key", "data", RSA_PKCS1_PADDING), "");
  EXPECT_EQ(crypto::RsaEncrypt(der.substr(0, der.size() - 1), "data", RSA_PKCS1_PADDING), "") << "truncated DER";
  // SubjectPublicKeyInfo wraps the key in an algorithm identifier, so it does not parse as the
  // bare PKCS#1 structure.
  EXPECT_EQ(crypto::RsaEncrypt(reference::subjectPublicKeyInfoDer(key), "data", RSA_PKCS1_PADDING), "")
      << "SubjectPublicKeyInfo is not an RSAPublicKey";
  // Bytes after the first complete structure are ignored.
  const std::string cipher = crypto::RsaEncrypt(der + "trailing", "data", RSA_PKCS1_PADDING);
  ASSERT_EQ(cipher.size(), 128u);
  EXPECT_EQ(reference::rsaDecrypt(key, cipher, RSA_PKCS1_PADDING), "data");
}

TEST(RsaEncrypt, LargerKeyStillLimitedTo128Bytes) {
  EVP_PKEY* key = reference::rsa2048();
  const std::string der = reference::rsaPublicKeyDer(key);
  const std::string data(128, 'm');
  const std::string cipher = crypto::RsaEncrypt(der, data, RSA_PKCS1_PADDING);
  // 256 bytes is k for a 2048-bit modulus.
  ASSERT_EQ(cipher.size(), 256u);
  EXPECT_EQ(reference::rsaDecrypt(key, cipher, RSA_PKCS1_PADDING), data);
  EXPECT_EQ(crypto::RsaEncrypt(der, std::string(129, 'm'), RSA_PKCS1_PADDING), "")
      << "the key would take 245 bytes, the limit is 128";
}

}  // namespace

namespace {

crypto::EvpPkeyPtr publicKeyOf(EVP_PKEY* key) {
  const std::string der = reference::rsaPublicKeyDer(key);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  // Round-trips the DER into a fresh EVP_PKEY holding only the public key, owned by the returned
  // pointer.
  return crypto::EvpPkeyPtr(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size())));
}

// The container form has no 128-byte cap and takes empty data.
TEST(RsaEncryptOnContainer, LengthsUnderPkcs1) {
  const struct {
    EVP_PKEY* key;
    std::size_t length;
    bool encrypts;
    const char* why;
  } kCases[] = {
      {reference::rsa1024(), 0, true, "empty message, full-size result"},
      {reference::rsa1024(), 117, true, "k - 11"},
      {reference::rsa1024(), 118, false, "refused by the library"},
      {reference::rsa1024(), 129, false, "longer than the key"},
      {reference::rsa2048(), 245, true, "k - 11 of a 2048-bit key"},
      {reference::rsa2048(), 246, false, "refused by the library"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    const std::string data(c.length, 'd');
    const std::string cipher = crypto::RsaEncrypt(publicKeyOf(c.key), data, RSA_PKCS1_PADDING);
    if (!c.encrypts) {
      EXPECT_EQ(cipher, "");
      continue;
    }
    // EVP_PKEY_get_size gives k, so the expected size is 128 or 256 depending on the key.
    ASSERT_EQ(cipher.size(), static_cast<std::size_t>(EVP_PKEY_get_size(c.key)));
    EXPECT_EQ(reference::rsaDecrypt(c.key, cipher, RSA_PKCS1_PADDING), data);
  }
}

TEST(RsaEncryptOnContainer, RawAndNoKey) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string block = rawBlock(128);
  const std::string cipher = crypto::RsaEncrypt(publicKeyOf(key), block, RSA_NO_PADDING);
  ASSERT_EQ(cipher.size(), 128u);
  EXPECT_EQ(hexOf(reference::rsaDecrypt(key, cipher, RSA_NO_PADDING)), hexOf(block));
  EXPECT_EQ(crypto::RsaEncrypt(publicKeyOf(key), rawBlock(127), RSA_NO_PADDING), "");
  EXPECT_EQ(crypto::RsaEncrypt(publicKeyOf(key), std::string(128, '\xFF'), RSA_NO_PADDING), "");

  // An empty pointer gives an empty result, with or without data.
  EXPECT_EQ(crypto::RsaEncrypt(crypto::EvpPkeyPtr(), "data", RSA_PKCS1_PADDING), "");
  EXPECT_EQ(crypto::RsaEncrypt(crypto::EvpPkeyPtr(), "", RSA_PKCS1_PADDING), "");
  EXPECT_EQ(crypto::RsaEncrypt(reference::ecKey(), "data", RSA_PKCS1_PADDING), "") << "not an RSA key";
  // EVP_PKEY_new yields a container with no key material in it.
  EXPECT_EQ(crypto::RsaEncrypt(crypto::EvpPkeyPtr(EVP_PKEY_new()), "data", RSA_PKCS1_PADDING), "") << "no key";
}

}  // namespace
