/*
 * GetCertByID returns a built-in base64 key text for id 1 and empty text for every other id tried.
 * cert_by_id_seam can install another text in its place and reset back to the built-in one. The
 * tests encrypt with crypto::RsaEncrypt under whichever text id 1 returns, and decrypt through the
 * OpenSSL reference.
 */
#include "crypto/cert_by_id.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include "crypto/base64.h"
#include "crypto/cert_by_id_seam.h"
#include "crypto/openssl_reference.h"
#include "crypto/rsa_encrypt.h"

namespace {

constexpr std::string_view kBuiltIn =
    "QSLSGyFEWExF3hDq3HlEi3Dw6DaIu9Sv7QsHt7StQs5IaZh2YxFg3XeFx7VpOt6Jb8Aj2gBu0MpJn2AkAc6Ac7Mw5UlKn5Nx3HnRn9Wh7Mr3LvFd5S"
    "m8Qj6HjT4Fo8Qn6CyOn4On4Fy3hMt5YgLz0MzGx3Vc5Jc1CoCl0Qe5QbOi5Mk4Np0GHmBAYNT=";

TEST(GetCertByID, OnlyIdOneHasAKey) {
  EXPECT_EQ(crypto::GetCertByID(1), kBuiltIn);
  for (int id : {0, 2, -1, 100}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(crypto::GetCertByID(id), "");
  }
}

// The built-in text decodes to 140 bytes that OpenSSL does not parse as an RSA
// key, so encryption under it gives no result.
TEST(GetCertByID, BuiltInKeyGivesNoResult) {
  unsigned char der[160];
  const int length = EVP_DecodeBlock(der, reinterpret_cast<const unsigned char*>(kBuiltIn.data()),
                                     static_cast<int>(kBuiltIn.size()));
  ASSERT_EQ(length, 141);  // 47 groups of three, the last one padded by one
  const unsigned char* p = der;
  // EVP_DecodeBlock counts three bytes for every group, the padded one too, so only 140 of the 141
  // bytes are key data. EvpPkeyPtr frees whatever d2i_PublicKey returns.
  const crypto::EvpPkeyPtr parsed(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, 140));
  EXPECT_EQ(parsed, nullptr);

  // The encryption under the built-in key must give an empty string rather than fail.
  EXPECT_EQ(crypto::RsaEncrypt(crypto::Base64::decode64(crypto::GetCertByID(1)), "text", RSA_PKCS1_PADDING), "");
}

TEST(GetCertByID, InstalledKeyEncrypts) {
  EVP_PKEY* key = reference::rsa1024();
  // The installed text is the base64 of a 1024-bit DER public key made for the test.
  crypto::cert_by_id_seam::installKeyText(reference::base64(reference::rsaPublicKeyDer(key)));
  const std::string cipher =
      crypto::RsaEncrypt(crypto::Base64::decode64(crypto::GetCertByID(1)), "text", RSA_PKCS1_PADDING);
  ASSERT_EQ(cipher.size(), 128u);
  EXPECT_EQ(reference::rsaDecrypt(key, cipher, RSA_PKCS1_PADDING), "text");
  EXPECT_EQ(crypto::GetCertByID(2), "");

  // The reset restores the built-in text, so later tests see it again.
  crypto::cert_by_id_seam::reset();
  EXPECT_EQ(crypto::GetCertByID(1), kBuiltIn);
}

}  // namespace
