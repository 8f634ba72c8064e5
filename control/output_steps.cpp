/*
 * Reads the typed text, checks it at output time and wraps the output. The text comes from the
 * hosted field, or from the record when there is no field. The check runs the text against input3
 * and records the outcome in m_mismatch. textForOutput runs checkedTypedText and converts its text
 * to UTF-8, and a method then wraps that under the key material from input1.
 */
#include "control/output_steps.h"

#include <cstdint>
#include <span>

#include "control/pattern_setting.h"
#include "control/text_field_access.h"
#include "crypto/session_key.h"
#include "foundation/ns_string.h"
#include "foundation/regex_match.h"

namespace veilfield {

ns_string::WipedText readTypedText(const editorplugin& obj) {
  // The field is preferred when both a field and a record exist.
  if (obj.m_textfield != nullptr) return textFieldString(obj.m_textfield);
  if (obj.m_record != nullptr) return recordText(obj.m_record);
  return {};
}

int32_t typedTextLength(const editorplugin& obj) {
  if (obj.m_textfield != nullptr) return textFieldLength(obj.m_textfield);
  if (obj.m_record != nullptr) return recordTextLength(obj.m_record);
  return 0;
}

std::optional<RegexMatchResult> runOutputCheck(editorplugin& obj, const icu::UnicodeString& text) {
  // The cached default-encoding compile is reused, so repeated output calls do not compile again.
  const CompiledPattern* pattern = obj.m_checkregex.compiledFromDefaultEncoding();
  if (pattern == nullptr) return std::nullopt;
  RegexMatchResult outcome = doesMatchRegStringExp(text, *pattern);
  // The flag tells whether the text was held back; an invalid pattern decides
  // nothing about the text and leaves it as it was.
  if (outcome != RegexMatchResult::InvalidPattern) setInt32(obj.m_mismatch, letsTextThrough(outcome) ? 0 : 1);
  return outcome;
}

bool passesOutputCheck(editorplugin& obj, const icu::UnicodeString& text) {
  std::optional<RegexMatchResult> outcome = runOutputCheck(obj, text);
  // When input3 is unset there is no outcome, and the text passes.
  return !outcome || letsTextThrough(*outcome);
}

std::optional<ns_string::WipedText> checkedTypedText(editorplugin& obj, bool check) {
  std::optional<ns_string::WipedText> text(readTypedText(obj));
  // Empty text gives nullopt even without the check. With check set, a NoMatch gives nullopt and
  // m_mismatch becomes 1.
  if (text->isEmpty() || (check && !passesOutputCheck(obj, text->text()))) text.reset();
  return text;
}

std::optional<ns_string::WipedString> textForOutput(editorplugin& obj, bool check) {
  std::optional<ns_string::WipedText> text = checkedTypedText(obj, check);
  if (!text) return std::nullopt;
  return ns_string::utf8UpToFirstZero(text->text());
}

std::string wrapUnderSessionKey(const editorplugin& obj, std::string_view data) {
  std::string_view material = obj.m_keymaterial.view();
  // The span views the key bytes in place and is valid only for this call.
  auto keymaterial = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(material.data()), material.size());
  return crypto::wrapWithSessionKey(data, keymaterial);
}

}  // namespace veilfield
