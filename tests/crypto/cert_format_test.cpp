/*
 * getcertformat sorts text into one of four results. It gives -1 for empty text and 0 for PEM
 * ending exactly at its end marker. It gives 2 for an even, nonzero number of hex digits before
 * the first zero byte, and 1 for anything else shown here. The certificates and key are made by
 * the OpenSSL reference helpers.
 */
#include "crypto/cert_format.h"

#include <gtest/gtest.h>

#include "crypto/openssl_reference.h"

namespace {

// Only one trailing line break is removed, which turns PEM_write's output into the form ending at
// its marker.
std::string withoutLastLineBreak(std::string pem) {
  if (!pem.empty() && pem.back() == '\n') pem.pop_back();
  return pem;
}

TEST(GetCertFormat, Forms) {
  // Certificates made for the test; PEM_write puts a line break after the end marker.
  const std::string pem = reference::certificatePem(reference::rsa1024());
  const std::string ecPem = reference::certificatePem(reference::ecKey().get());
  // Hex of any DER data is expected to classify as 2; the form does not look inside the digits.
  const std::string hexKey = reference::hexOf(reference::rsaPublicKeyDer(reference::rsa1024()));
  const struct {
    std::string text;
    int form;
    const char* why;
  } kCases[] = {
      {"", -1, "empty text"},
      {withoutLastLineBreak(pem), 0, "PEM ending with its end marker"},
      {withoutLastLineBreak(ecPem), 0, "the form says nothing about the key type"},
      {pem, 1, "a line break after the end marker"},
      {withoutLastLineBreak(pem + pem), 1, "two certificates: the first end marker is not at the end"},
      {"-----BEGIN CERTIFICATE-----", 1, "begin marker without end marker"},
      {reference::pemBody(pem), 1, "base64 certificate body"},
      {"ABCD", 2, "four upper-case hex digits"},
      {"aBcD12eF", 2, "mixed-case hex digits"},
      {hexKey, 2, "hex of a DER key"},
      {"ABC", 1, "odd number of hex digits"},
      {"ABCG", 1, "a character that is not a hex digit"},
      {"hello", 1, "any other text"},
      {std::string("0A\0\0", 4), 2, "digits up to the first zero byte, even length"},
      {std::string("\0\0", 2), 1, "nothing before the first zero byte"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(crypto::getcertformat(c.text), c.form);
  }
}

}  // namespace
