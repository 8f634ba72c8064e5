#include "control/output_steps.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "control/pattern_setting.h"
#include "control/text_field_access.h"
#include "crypto/session_key.h"
#include "foundation/ns_string.h"
#include "foundation/regex_match.h"
#include "plugin/host_services.h"

namespace veilfield {

icu::UnicodeString readTypedText(const editorplugin& obj) {
  if (obj.m_textfield != nullptr) return textFieldString(obj.m_textfield);
  if (obj.m_record != nullptr) return recordText(obj.m_record);
  return {};
}

std::optional<RegexMatchResult> runOutputCheck(editorplugin& obj, const icu::UnicodeString& text) {
  const CompiledPattern* pattern = obj.m_checkregex.compiled();
  if (pattern == nullptr) return std::nullopt;
  RegexMatchResult outcome = doesMatchRegStringExp(text, *pattern);
  // The flag tells whether the text was held back; an invalid pattern decides
  // nothing about the text and leaves it as it was.
  if (outcome != RegexMatchResult::InvalidPattern) setInt32(obj.m_mismatch, letsTextThrough(outcome) ? 0 : 1);
  return outcome;
}

bool passesOutputCheck(editorplugin& obj, const icu::UnicodeString& text) {
  std::optional<RegexMatchResult> outcome = runOutputCheck(obj, text);
  return !outcome || letsTextThrough(*outcome);
}

std::optional<icu::UnicodeString> checkedTypedText(editorplugin& obj, bool check) {
  icu::UnicodeString text = readTypedText(obj);
  if (text.length() == 0) return std::nullopt;
  if (check && !passesOutputCheck(obj, text)) return std::nullopt;
  return text;
}

std::optional<std::string> textForOutput(editorplugin& obj, bool check) {
  std::optional<icu::UnicodeString> text = checkedTypedText(obj, check);
  if (!text) return std::nullopt;
  return ns_string::utf8UpToFirstZero(*text);
}

std::string wrapUnderSessionKey(const editorplugin& obj, std::string_view data) {
  std::string_view material = obj.m_keymaterial.view();
  auto keymaterial = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(material.data()), material.size());
  return crypto::wrapWithSessionKey(data, keymaterial);
}

void setStringResult(NPVariant* result, std::string_view text) {
  if (result == nullptr || text.empty() || text.size() >= UINT32_MAX) return;
  auto* copy = static_cast<char*>(NPN_MemAlloc(static_cast<uint32_t>(text.size() + 1)));
  if (copy == nullptr) return;
  // The page sees the text up to its first zero byte; nothing after it is
  // copied into the host's block.
  std::size_t upToZero = text.find('\0');
  if (upToZero == std::string_view::npos) upToZero = text.size();
  std::memset(copy, 0, text.size() + 1);
  std::memcpy(copy, text.data(), upToZero);
  result->type = NPVariantType_String;
  result->value.stringValue.UTF8Characters = copy;
  result->value.stringValue.UTF8Length = static_cast<uint32_t>(upToZero);
}

void setInt32Result(NPVariant* result, int32_t value) {
  if (result == nullptr) return;
  result->type = NPVariantType_Int32;
  result->value.intValue = value;
}

}  // namespace veilfield
