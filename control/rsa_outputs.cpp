// The typed text encrypted with an RSA public key: under the page's block key
// (raw RSA over the padded block), the built-in key, a certificate or key the
// page supplies, or the page's hex key through the two encoders. Every result
// but the padded block's is wrapped under the session key.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "control/output_methods.h"
#include "control/output_steps.h"
#include "control/pattern_setting.h"
#include "control/variant_convert.h"
#include "crypto/base64.h"
#include "crypto/cert_by_id.h"
#include "crypto/cert_format.h"
#include "crypto/cert_rsa_encrypt.h"
#include "crypto/hex_codec.h"
#include "crypto/length_prefixed_field.h"
#include "crypto/padding_msg.h"
#include "crypto/rsa_encrypt.h"
#include "crypto/text_pin_encoders.h"
#include "foundation/ns_string.h"
#include "foundation/text_wipe.h"

namespace veilfield {

namespace {

constexpr int kRawRsa = 3;
constexpr int kPkcs1 = 1;

// Set once into an empty input12 by get_output14; the page reads it back.
constexpr std::string_view kDefaultAuxText = "000000";

// The encoders' output buffer: 2048 zero bytes, or more for a key whose hex
// text is longer. A key of k bytes has a DER form longer than k bytes, so its
// hex text has more than 2k digits and the buffer always holds the encoder's
// 2k digits and their zero: no key is refused for its size.
std::vector<char> encoderBuffer(std::string_view hexkey) {
  constexpr std::size_t kBufferSize = 2048;
  return std::vector<char>(std::max(kBufferSize, hexkey.size() + 1), '\0');
}

// get_output15's digits-only test: one ASCII digit or more, and nothing else.
bool isDigitsOnly(const icu::UnicodeString& text) {
  if (text.isEmpty()) return false;
  for (int32_t i = 0; i < text.length(); ++i) {
    const char16_t unit = text.charAt(i);
    if (unit < u'0' || unit > u'9') return false;
  }
  return true;
}

// The encoder's text in the buffer, up to its terminating zero.
std::string_view encodedText(const std::vector<char>& buffer) {
  return std::string_view(buffer.data(), std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin());
}

// The PEM text of a certificate given as its base64 body (in lines, as a PEM
// file lays it out).
std::string framedCertificate(std::string_view body) {
  std::string pem = "-----BEGIN CERTIFICATE-----\r\n";
  pem.append(body);
  pem.append("-----END CERTIFICATE-----");
  return pem;
}

// RSA PKCS#1 v1.5 over `text` under the hex DER key of input10, as hex
// (form 0) or base64 (form 1) as the call's first argument chooses; empty for
// any other argument or none.
std::string encryptUnderHexKey(const MethodCall& call, std::string_view hexkey, std::string_view text) {
  std::optional<int32_t> form = call.argCount > 0 ? truncatedInt32Of(&call.args[0]) : std::nullopt;
  if (form != 0 && form != 1) return {};
  std::string cipher = crypto::RsaEncrypt(crypto::hex2string(hexkey), text, kPkcs1);
  return form == 0 ? crypto::string2hex(cipher) : crypto::Base64::encode64(cipher);
}

}  // namespace

// Raw RSA over the padded block that carries input9 and the typed text, under
// the hex DER key of input8; base64, not wrapped. The text is not checked
// against input3.
void get_output10(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textForOutput(call.obj, false);
  if (!text) return;
  const editorplugin& obj = call.obj;
  if (obj.m_rsablockkey.empty() || obj.m_rsablocktext.empty()) return;
  const ns_string::WipedString block = crypto::PaddingMsg(text->view(), obj.m_rsablocktext);
  std::string cipher = crypto::RsaEncrypt(crypto::hex2string(obj.m_rsablockkey), block.view(), kRawRsa);
  setStringResult(call.result, crypto::Base64::encode64(cipher));
}

// RSA PKCS#1 v1.5 over the text's length (in UTF-16 units) and its UTF-8
// bytes, under the built-in key of input5; base64, then wrapped.
void get_output11(MethodCall& call) {
  const ns_string::WipedText typed = readTypedText(call.obj);
  if (typed.isEmpty() || !passesOutputCheck(call.obj, typed.text())) return;
  // The length in UTF-16 units, with a leading zero below 10 (a length of 100
  // or more is written in full), then the UTF-8 bytes.
  const ns_string::WipedString message = crypto::lengthPrefixedField(
      static_cast<std::size_t>(typed.length()), ns_string::utf8UpToFirstZero(typed.text()).view());
  std::string key = crypto::Base64::decode64(crypto::GetCertByID(call.obj.m_certid));
  std::string rsa = crypto::Base64::encode64(crypto::RsaEncrypt(key, message.view(), kPkcs1));
  if (rsa.empty()) return;
  setStringResult(call.result, wrapUnderSessionKey(call.obj, rsa));
}

// RSA PKCS#1 v1.5 over the text under input10: a PEM certificate or its
// base64 body (base64 result), or the hex of a DER key (hex or base64 result
// by the argument); then wrapped.
void get_output13(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textForOutput(call.obj, true);
  if (!text) return;
  const std::string& certificate = call.obj.m_rsacert;
  std::string rsa;
  switch (crypto::getcertformat(certificate)) {
    case crypto::kCertFormatPem:
      rsa = crypto::Base64::encode64(crypto::CertRsaEncrypt(certificate, text->view(), kPkcs1));
      break;
    case crypto::kCertFormatBase64Body:
      rsa = crypto::Base64::encode64(crypto::CertRsaEncrypt(framedCertificate(certificate), text->view(), kPkcs1));
      break;
    case crypto::kCertFormatHexKey:
      rsa = encryptUnderHexKey(call, certificate, text->view());
      break;
    default:
      break;
  }
  if (rsa.empty()) return;
  setStringResult(call.result, wrapUnderSessionKey(call.obj, rsa));
}

// RSA PKCS#1 v1.5 over the text under the hex key input11, as hex; then
// wrapped. input11 is upper-cased for good, and an empty input12 gets its
// default, whenever the text gets this far.
void get_output14(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textForOutput(call.obj, true);
  if (!text) return;
  editorplugin& obj = call.obj;
  if (obj.m_rsakey.empty()) return;
  if (obj.m_auxtext.empty()) obj.m_auxtext = kDefaultAuxText;
  crypto::strupr(obj.m_rsakey.data());
  std::vector<char> buffer = encoderBuffer(obj.m_rsakey);
  if (crypto::EncodeTextRsaHex(text->view(), obj.m_rsakey, buffer) != 0) return;
  setStringResult(call.result, wrapUnderSessionKey(obj, encodedText(buffer)));
}

// Raw RSA over the length-prefixed text filled with random bytes to the key
// size, under the hex key input11 as stored, as hex; then wrapped. With input3
// set, the text must also be digits only.
void get_output15(MethodCall& call) {
  const ns_string::WipedText typed = readTypedText(call.obj);
  if (typed.isEmpty()) return;
  if (std::optional<RegexMatchResult> check = runOutputCheck(call.obj, typed.text())) {
    if (!letsTextThrough(*check)) return;
    // An invalid input3 passes the text without the digits test.
    if (*check == RegexMatchResult::Match && !isDigitsOnly(typed.text())) return;
  }
  const editorplugin& obj = call.obj;
  if (obj.m_rsakey.empty()) return;
  const ns_string::WipedString text = ns_string::utf8UpToFirstZero(typed.text());
  std::vector<char> buffer = encoderBuffer(obj.m_rsakey);
  if (crypto::EncodeLenPrefixedRawRsa(obj.m_rsakey, text.view(), buffer, crypto::kFillRandom) != 0) return;
  setStringResult(call.result, wrapUnderSessionKey(obj, encodedText(buffer)));
}

}  // namespace veilfield
