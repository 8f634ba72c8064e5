/*
 * Checks sm2EncryptUnderKeyText, which reads a typed key text as an SM2 public key and encrypts a
 * message under it, by having OpenSSL decrypt the output with the matching private key. Two text
 * forms are accepted: hex x and y joined by a single bar or comma in the middle, and a bare base64
 * certificate body. Extra separators, a PEM wrapper, a truncated certificate, an off-curve point
 * and an empty message must all give empty output. roundTrip folds every outcome into one string,
 * so each case is a single comparison.
 */
#include "nationalcipher/sm2_encrypt_key_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "crypto/openssl_reference.h"
#include "nationalcipher/sm_reference.h"

namespace {

using nationalcipher::sm2EncryptUnderKeyText;

// Goes through unsigned char because std::tolower is undefined for negative char values.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Cipher text under `keyText`, decrypted by OpenSSL with the key pair `pair`:
// the message back when the text named the key, "" when there was no result.
std::string roundTrip(const std::string& keyText, const smref::Sm2Key& pair, const std::string& message) {
  const std::string cipher = sm2EncryptUnderKeyText(keyText, message);
  // Empty cipher text means no result, so the size check below applies only to real output.
  if (cipher.empty()) return "";
  // 97 bytes are added to the message: the 65-byte point and the 32-byte check value that come
  // before the encrypted bytes. A 10-byte message gives 107.
  EXPECT_EQ(cipher.size(), message.size() + 97);
  return smref::sm2Decrypt(pair.pkey.get(), cipher);
}

TEST(Sm2EncryptKeyText, CoordinateForm) {
  const smref::Sm2Key pair = smref::sm2Key();
  const std::string x = smref::upperHex(smref::bytes32(pair.x.get()));
  const std::string y = smref::upperHex(smref::bytes32(pair.y.get()));
  // x and y print as 64 hex digits each, so index 10 lies inside a half; these copies keep the
  // length but add a separator away from the middle.
  std::string yWithBar = y;
  yWithBar[10] = '|';
  std::string xWithComma = x;
  xWithComma[10] = ',';
  const struct {
    const char* what;
    std::string text;
    bool readable;
  } cases[] = {
      {"bar", x + "|" + y, true},
      {"comma", x + "," + y, true},
      {"lower case", lower(x + "|" + y), true},
      {"a space after each half", x + " |" + y + " ", true},
      {"a second bar: certificate form", x + "|" + yWithBar, false},
      {"a second comma: certificate form", x + "," + y.substr(0, 10) + "," + y.substr(11), false},
      {"a comma before the middle bar: split there", xWithComma + "|" + y, false},
      {"a line break after the text: certificate form", x + "|" + y + "\n", false},
      {"halves without hex digits", "zz|zz", false},
      {"empty halves", "|", false},
      {"not a point on the curve", x + "|" + x, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A readable case must decrypt back to the message; any other case must give no cipher text at
    // all.
    EXPECT_EQ(roundTrip(c.text, pair, "typed text"), c.readable ? "typed text" : "");
  }
}

// Coordinates written with unequal numbers of digits (a leading zero left
// out) have no middle separator and are taken for a certificate.
TEST(Sm2EncryptKeyText, UnequalHalvesAreNotCoordinates) {
  smref::Sm2Key pair = smref::sm2Key();
  while (BN_num_bits(pair.x.get()) > 252) pair = smref::sm2Key();  // until x has a leading zero digit
  const std::string x = smref::upperHex(smref::bytes32(pair.x.get()));
  const std::string y = smref::upperHex(smref::bytes32(pair.y.get()));
  // bytes32 pads x to 32 bytes, so an x of at most 252 bits prints with a leading '0' digit.
  ASSERT_EQ(x[0], '0');
  EXPECT_EQ(roundTrip(x + "|" + y, pair, "abc"), "abc");
  // Without that digit there are 63 digits before the bar and 64 after, so the bar is off the
  // middle and the text is tried as a certificate, which fails.
  EXPECT_EQ(roundTrip(x.substr(1) + "|" + y, pair, "abc"), "");
}

TEST(Sm2EncryptKeyText, CertificateForm) {
  const smref::Sm2Key pair = smref::sm2Key();
  const std::string der = smref::certificateDer(pair.pkey.get());
  const std::string body = reference::base64(der);
  // The base64 of the DER certificate alone, with no header lines, is the accepted certificate
  // form.
  EXPECT_EQ(roundTrip(body, pair, "typed text"), "typed text");

  std::string pem = "-----BEGIN CERTIFICATE-----\n";
  for (std::size_t at = 0; at < body.size(); at += 64) pem += body.substr(at, 64) + "\n";
  pem += "-----END CERTIFICATE-----\n";
  EXPECT_EQ(roundTrip(pem, pair, "typed text"), "");
  // The DER loses its last byte before encoding, so the certificate cannot parse.
  EXPECT_EQ(roundTrip(reference::base64(der.substr(0, der.size() - 1)), pair, "typed text"), "");
  EXPECT_EQ(roundTrip("", pair, "typed text"), "");
}

TEST(Sm2EncryptKeyText, EmptyMessageHasNoResult) {
  const smref::Sm2Key pair = smref::sm2Key();
  const std::string x = smref::upperHex(smref::bytes32(pair.x.get()));
  const std::string y = smref::upperHex(smref::bytes32(pair.y.get()));
  // Called directly because an empty result must come from the empty message itself, even under a
  // valid key.
  EXPECT_EQ(sm2EncryptUnderKeyText(x + "|" + y, ""), "");
}

}  // namespace
