/*
 * CertRsaEncrypt reads the first PEM certificate in its text and encrypts the data under that
 * certificate's RSA public key with the given padding. It returns a ciphertext of the key's size,
 * or an empty string when it cannot. Each result is decrypted with the matching OpenSSL reference
 * key to confirm it. The cases cover refusals and the PEM line layouts the library accepts.
 */
#include "crypto/cert_rsa_encrypt.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include "crypto/openssl_reference.h"

namespace {

using reference::hexOf;

const std::string kBegin = "-----BEGIN CERTIFICATE-----";
const std::string kEnd = "-----END CERTIFICATE-----";

// Every chunk, the last included, gets its own line break.
std::string lines(const std::string& body, std::size_t width) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += width) out += body.substr(at, width) + "\n";
  return out;
}

TEST(CertRsaEncrypt, EncryptsUnderTheCertificateKey) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string pem = reference::certificatePem(key);
  // 117 is 128 − 11, the most PKCS#1 v1.5 padding allows under a 1024-bit key.
  const std::string data(117, 't');
  const std::string cipher = crypto::CertRsaEncrypt(pem, data, RSA_PKCS1_PADDING);
  ASSERT_EQ(cipher.size(), 128u);
  EXPECT_EQ(reference::rsaDecrypt(key, cipher, RSA_PKCS1_PADDING), data);
  EXPECT_EQ(crypto::CertRsaEncrypt(pem, std::string(118, 't'), RSA_PKCS1_PADDING), "") << "over k - 11";

  // Unpadded RSA takes exactly one modulus-sized block. A leading zero byte keeps its value below
  // the modulus.
  std::string block(128, 'b');
  block[0] = '\0';
  const std::string raw = crypto::CertRsaEncrypt(pem, block, RSA_NO_PADDING);
  ASSERT_EQ(raw.size(), 128u);
  EXPECT_EQ(hexOf(reference::rsaDecrypt(key, raw, RSA_NO_PADDING)), hexOf(block));
}

TEST(CertRsaEncrypt, OnlyTheKeySizeLimitsTheData) {
  EVP_PKEY* key = reference::rsa2048();
  // 200 bytes exceed the 117-byte limit of a 1024-bit key but fit the 245 bytes of a 2048-bit key.
  const std::string data(200, 'x');
  const std::string cipher = crypto::CertRsaEncrypt(reference::certificatePem(key), data, RSA_PKCS1_PADDING);
  ASSERT_EQ(cipher.size(), 256u);
  EXPECT_EQ(reference::rsaDecrypt(key, cipher, RSA_PKCS1_PADDING), data);
}

TEST(CertRsaEncrypt, TheFirstOfTwoCertificatesIsUsed) {
  EVP_PKEY* first = reference::rsa1024();
  const std::string pem = reference::certificatePem(first) + reference::certificatePem(reference::rsa2048());
  const std::string cipher = crypto::CertRsaEncrypt(pem, "two", RSA_PKCS1_PADDING);
  // A 128-byte ciphertext shows that the first certificate, with its 1024-bit key, was used.
  ASSERT_EQ(cipher.size(), 128u);
  EXPECT_EQ(reference::rsaDecrypt(first, cipher, RSA_PKCS1_PADDING), "two");
}

TEST(CertRsaEncrypt, NoResult) {
  const std::string pem = reference::certificatePem(reference::rsa1024());
  const crypto::EvpPkeyPtr ec = reference::ecKey();
  const struct {
    std::string certificate;
    std::string data;
    const char* why;
  } kCases[] = {
      {pem, "", "empty data"},
      {"", "data", "empty certificate text"},
      {"no certificate here", "data", "no PEM certificate"},
      {reference::pemBody(pem), "data", "a bare base64 body is not PEM"},
      {reference::certificateDer(reference::rsa1024()), "data", "DER is not PEM"},
      {reference::certificatePem(ec.get()), "data", "an EC certificate has no RSA key"},
      {kBegin + "\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00112233445566778899AABBCCDDEEFF\n\n" +
           lines(reference::pemBody(pem), 64) + kEnd + "\n",
       "data", "a block marked as encrypted is refused, never prompted for"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(crypto::CertRsaEncrypt(c.certificate, c.data, RSA_PKCS1_PADDING), "");
  }
}

// Line layouts of the certificate body, framed as the certificate output frames
// a base64 body: begin marker, CR LF, the body, the end marker. OpenSSL 3.0's
// PEM reader takes long lines and a body on one line, as long as the last line
// ends in a line break; a last line without one is still refused.
TEST(CertRsaEncrypt, BodyLayoutsTheLibraryReads) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string body = reference::pemBody(reference::certificatePem(key));
  const struct {
    std::string layout;
    bool read;
    const char* why;
  } kCases[] = {
      {lines(body, 64), true, "64-character lines, each with a line break"},
      {lines(body, 100), true, "100-character lines"},
      {body + "\n", true, "the whole body on one line with a line break"},
      {lines(body, 64).substr(0, lines(body, 64).size() - 1), false, "last line without a line break"},
      {body, false, "one line without a line break"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    // Nothing follows the end marker, so only the body's own line breaks differ between cases.
    const std::string cipher = crypto::CertRsaEncrypt(kBegin + "\r\n" + c.layout + kEnd, "framed", RSA_PKCS1_PADDING);
    if (c.read) {
      ASSERT_EQ(cipher.size(), 128u);
      EXPECT_EQ(reference::rsaDecrypt(key, cipher, RSA_PKCS1_PADDING), "framed");
    } else {
      EXPECT_EQ(cipher, "");
    }
  }
}

}  // namespace
