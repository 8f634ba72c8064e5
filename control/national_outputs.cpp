// The typed text under the national-standard algorithms: SM4-wrapped, as an
// SM3 digest, SM2-encrypted under the page's key input13, and the two SM2
// forms that are then SM4-wrapped. Every working buffer is sized to its data,
// so a text of any length gets its full result.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/output_methods.h"
#include "control/output_steps.h"
#include "control/variant_convert.h"
#include "crypto/base64.h"
#include "crypto/hex_codec.h"
#include "crypto/length_prefixed_field.h"
#include "foundation/text_wipe.h"
#include "nationalcipher/sm2_encrypt_key_text.h"
#include "nationalcipher/sm3_hex_digest.h"
#include "nationalcipher/sm4_wrap.h"

namespace veilfield {

namespace {

// The message of get_output22 is filled with zero bytes up to this length.
constexpr std::size_t kMessageFill = 32;

// The common opening of the SM outputs: the checked text, then input13 when
// the method encrypts with SM2, then input1. nullopt: no result.
std::optional<ns_string::WipedString> textWithSettings(editorplugin& obj, bool needsSm2Key) {
  std::optional<ns_string::WipedString> text = textForOutput(obj, true);
  if (!text) return std::nullopt;
  if (needsSm2Key && obj.m_sm2key.empty()) return std::nullopt;
  if (!obj.m_keymaterial.isSet()) return std::nullopt;
  return text;
}

// `data` under the SM4 wrapping of the object's input1; rewrites the session
// key. Empty when the cipher fails.
std::string wrapUnderSm4(const editorplugin& obj, std::string_view data) {
  std::string_view material = obj.m_keymaterial.view();
  return nationalcipher::wrapWithSm4(
      data, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(material.data()), material.size()));
}

// The SM2 cipher text (C1C3C2) of `message` under input13; empty when no key
// is read or the encryption fails. Clears the crypto library's extra-data
// tables once, whatever the outcome.
std::string encryptUnderSm2Key(const editorplugin& obj, std::string_view message) {
  return nationalcipher::sm2EncryptUnderKeyText(obj.m_sm2key, message);
}

// The message of get_output22: the byte count in decimal with at least two
// digits, the bytes, then zero bytes up to 32 (a longer message is kept whole).
ns_string::WipedString lengthPrefixedMessage(const ns_string::WipedString& text) {
  ns_string::WipedString message = crypto::lengthPrefixedField(text.size(), text.view());
  if (message.size() < kMessageFill) message.resize(kMessageFill, '\0');
  return message;
}

}  // namespace

// The text under the SM4 wrapping.
void get_output17(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textWithSettings(call.obj, false);
  if (!text) return;
  setStringResult(call.result, wrapUnderSm4(call.obj, text->view()));
}

// The SM3 digest of the text, 64 upper-case hex digits, not wrapped. Needs
// neither input1 nor input13.
void get_output18(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textForOutput(call.obj, true);
  if (!text) return;
  setStringResult(call.result, nationalcipher::sm3hex(text->view()));
}

// The SM2 cipher text of the text, upper-case hex, not wrapped. Like the
// wrapped outputs it answers only when input1 is set.
void get_output19(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textWithSettings(call.obj, true);
  if (!text) return;
  setStringResult(call.result, crypto::string2hex(encryptUnderSm2Key(call.obj, text->view())));
}

// The SM2 cipher text of the text's hex form, in base64, under the SM4
// wrapping. The session key is derived only once the SM2 step has succeeded.
void get_output21(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textWithSettings(call.obj, true);
  if (!text) return;
  const ns_string::WipedString hexText = crypto::string2hex(*text);
  const std::string cipher = encryptUnderSm2Key(call.obj, hexText.view());
  if (cipher.empty()) return;
  setStringResult(call.result, wrapUnderSm4(call.obj, crypto::Base64::encode64(cipher)));
}

// The SM2 cipher text of the hex form of the length-prefixed message, in hex,
// under the SM4 wrapping. The session key is derived only once the SM2 step
// has succeeded.
void get_output22(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textWithSettings(call.obj, true);
  if (!text) return;
  const ns_string::WipedString message = lengthPrefixedMessage(*text);
  const ns_string::WipedString hexMessage = crypto::string2hex(message);
  const std::string cipher = encryptUnderSm2Key(call.obj, hexMessage.view());
  if (cipher.empty()) return;
  setStringResult(call.result, wrapUnderSm4(call.obj, crypto::string2hex(cipher)));
}

}  // namespace veilfield
