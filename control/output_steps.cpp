#include "control/output_steps.h"

#include <cstdint>
#include <span>

#include "control/text_field_access.h"
#include "crypto/session_key.h"
#include "foundation/ns_string.h"
#include "foundation/regex_match.h"

namespace veilfield {

icu::UnicodeString readTypedText(const editorplugin& obj) {
  if (obj.m_textfield != nullptr) return textFieldString(obj.m_textfield);
  if (obj.m_record != nullptr) return recordText(obj.m_record);
  return {};
}

std::optional<RegexMatchResult> runOutputCheck(editorplugin& obj, const icu::UnicodeString& text) {
  if (!obj.m_checkregex.isSet()) return std::nullopt;
  std::string_view bytes = obj.m_checkregex.view();
  icu::UnicodeString pattern = ns_string::fromDefaultCString(bytes.data(), bytes.size());
  RegexMatchResult outcome = doesMatchRegStringExp(text, pattern);
  switch (outcome) {
    case RegexMatchResult::Match:
      setInt32(obj.m_mismatch, 0);
      break;
    case RegexMatchResult::NoMatch:
    case RegexMatchResult::LimitReached:  // a match that ran out never lets text through
      setInt32(obj.m_mismatch, 1);
      break;
    case RegexMatchResult::InvalidPattern:
      break;
  }
  return outcome;
}

bool failsOutputCheck(RegexMatchResult outcome) {
  return outcome == RegexMatchResult::NoMatch || outcome == RegexMatchResult::LimitReached;
}

bool passesOutputCheck(editorplugin& obj, const icu::UnicodeString& text) {
  std::optional<RegexMatchResult> outcome = runOutputCheck(obj, text);
  return !outcome || !failsOutputCheck(*outcome);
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

}  // namespace veilfield
