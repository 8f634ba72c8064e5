/*
 * Tests that GetRSAKey turns hex text of a DER RSA key into a usable key, and that
 * rsaPublicKeyFromModulus builds one from a hex modulus and an exponent. Each accepted load is
 * checked by encrypting with the loaded key and decrypting with the generated private key, so a
 * wrong modulus shows as a decrypt mismatch. Each refused load must give nullptr. The tests expect
 * the second argument of GetRSAKey to choose the structure: flag 0 takes a PKCS#1 public key, and
 * any other value, negative too, takes a PKCS#1 private key.
 */
#include "crypto/rsa_key_loading.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cctype>
#include <string>

#include "crypto/openssl_reference.h"
#include "crypto/rsa_encrypt.h"

namespace {

using reference::upperHex;

std::string lowerCase(std::string text) {
  // The cast through unsigned char keeps std::tolower away from negative char values, which it
  // does not accept.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string mixedCase(std::string text) {
  // Only even indexes are lowered, so "ABCD" becomes "aBcD"; digits pass through tolower
  // unchanged.
  for (std::size_t i = 0; i < text.size(); i += 2) text[i] = static_cast<char>(std::tolower(text[i]));
  return text;
}

// Writes the key as unencrypted PKCS#8 DER (no cipher, no password) into a memory BIO and copies
// the bytes out. It serves to show that a PKCS#8 private key is refused under flag 1.
std::string pkcs8Der(EVP_PKEY* key) {
  crypto::BioPtr bio(BIO_new(BIO_s_mem()));
  EXPECT_EQ(i2d_PKCS8PrivateKey_bio(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr), 1);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

// The loaded key is the generated one: what it encrypts, the generated
// private key decrypts.
void expectKeyOf(EVP_PKEY* generated, crypto::EvpPkeyPtr loaded) {
  // A failed ASSERT returns from this helper only, so the caller's loop goes on with its next
  // case.
  ASSERT_NE(loaded, nullptr);
  const std::string cipher = crypto::RsaEncrypt(std::move(loaded), "key check", RSA_PKCS1_PADDING);
  // The ciphertext must be exactly the modulus size in bytes, for example 128 for the 1024-bit
  // key.
  ASSERT_EQ(cipher.size(), static_cast<std::size_t>(EVP_PKEY_get_size(generated)));
  EXPECT_EQ(reference::rsaDecrypt(generated, cipher, RSA_PKCS1_PADDING), "key check");
}

TEST(GetRSAKey, PublicKeyHexForms) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string hex = upperHex(reference::rsaPublicKeyDer(key));
  const struct {
    std::string text;
    const char* why;
  } kLoads[] = {
      {hex, "upper-case hex of RSAPublicKey"},
      {lowerCase(hex), "lower case"},
      {mixedCase(hex), "mixed case"},
      {hex + "0203", "further hex digits after the structure are ignored"},
      {hex + std::string("\0zz", 3), "the text ends at its first zero byte"},
  };
  for (const auto& c : kLoads) {
    SCOPED_TRACE(c.why);
    // Flag 0 loads public keys. The zero-byte case works only because its string is built with an
    // explicit length of 3, so the zero and "zz" really are part of the text.
    expectKeyOf(key, crypto::GetRSAKey(c.text, 0));
  }
}

TEST(GetRSAKey, TextsThatAreNoPublicKey) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string hex = upperHex(reference::rsaPublicKeyDer(key));
  const std::string pem = reference::certificatePem(key);
  const struct {
    std::string text;
    const char* why;
  } kRefused[] = {
      {"", "empty"},
      {hex + "0", "odd length decodes to nothing"},
      {hex.substr(0, hex.size() - 2), "truncated structure"},
      {upperHex(reference::subjectPublicKeyInfoDer(key)), "SubjectPublicKeyInfo"},
      {upperHex(reference::rsaPrivateKeyDer(key)), "a private key under flag 0"},
      {reference::base64(reference::rsaPublicKeyDer(key)), "base64, not hex"},
      {pem, "PEM text"},
      {"zz" + hex.substr(2), "a non-digit spoils the structure"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.why);
    // Every form in the table must be refused outright with nullptr, including a single extra
    // digit or two missing digits.
    EXPECT_EQ(crypto::GetRSAKey(c.text, 0), nullptr);
  }
}

TEST(GetRSAKey, PrivateKeyUnderAnyOtherFlag) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string hex = upperHex(reference::rsaPrivateKeyDer(key));
  expectKeyOf(key, crypto::GetRSAKey(hex, 1));
  expectKeyOf(key, crypto::GetRSAKey(lowerCase(hex), -7));

  // A public key under a nonzero flag is refused, so each flag accepts exactly one structure
  // rather than trying both.
  EXPECT_EQ(crypto::GetRSAKey(upperHex(reference::rsaPublicKeyDer(key)), 1), nullptr) << "public key under flag 1";
  EXPECT_EQ(crypto::GetRSAKey(upperHex(pkcs8Der(key)), 1), nullptr) << "PKCS#8 is not PKCS#1";
  EXPECT_EQ(crypto::GetRSAKey(hex + "A", 1), nullptr) << "odd length";
}

TEST(RsaPublicKeyFromModulus, ModulusAndExponent) {
  for (EVP_PKEY* key : {reference::rsa1024(), reference::rsa2048()}) {
    const std::string modulus = reference::rsaModulusHex(key);
    // The exponent is narrowed to uint32_t, the type rsaPublicKeyFromModulus takes.
    const auto exponent = static_cast<uint32_t>(reference::rsaPublicExponent(key));
    expectKeyOf(key, crypto::rsaPublicKeyFromModulus(modulus, exponent));
    expectKeyOf(key, crypto::rsaPublicKeyFromModulus(lowerCase(modulus), exponent));
  }
  // Both an empty modulus and a modulus of odd length, one extra digit, give nullptr.
  EXPECT_EQ(crypto::rsaPublicKeyFromModulus("", 65537), nullptr);
  EXPECT_EQ(crypto::rsaPublicKeyFromModulus(reference::rsaModulusHex(reference::rsa1024()) + "F", 65537), nullptr)
      << "odd length";
}

}  // namespace
