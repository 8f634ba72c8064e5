/*
 * Every change to the bytes first drops both compiled forms, so a compiled pattern never outlives
 * its value. Each getter compiles lazily on its first use after a change. letsTextThrough turns a
 * match outcome into pass or hold.
 */
#include "control/pattern_setting.h"

#include "foundation/ns_string.h"

namespace veilfield {

bool PatternSetting::assign(std::string_view value) {
  dropCompiled();
  return bytes_.assign(value);
}

void PatternSetting::release() {
  dropCompiled();
  bytes_.release();
}

void PatternSetting::dropCompiled() {
  compiledFromDefaultEncoding_.reset();
  compiledFromUTF8_.reset();
  readAsUTF8_ = false;
}

const CompiledPattern* PatternSetting::compiledFromDefaultEncoding() {
  if (!isSet()) return nullptr;
  if (!compiledFromDefaultEncoding_) {
    std::string_view bytes = view();
    // The compiled result is kept whatever the compile gives, so later calls reuse it.
    compiledFromDefaultEncoding_.emplace(ns_string::fromDefaultCString(bytes.data(), bytes.size()));
  }
  return &*compiledFromDefaultEncoding_;
}

const CompiledPattern* PatternSetting::compiledFromUTF8() {
  if (!isSet()) return nullptr;
  // readAsUTF8_ records that a read was tried, so bytes that are not valid UTF-8 are not read
  // again at every key and compiledFromUTF8_ stays empty.
  if (!readAsUTF8_) {
    std::string_view bytes = view();
    std::optional<icu::UnicodeString> pattern = ns_string::fromUTF8Strict(bytes.data(), bytes.size());
    if (pattern && !pattern->isEmpty()) compiledFromUTF8_.emplace(*pattern);
    readAsUTF8_ = true;
  }
  return compiledFromUTF8_ ? &*compiledFromUTF8_ : nullptr;
}

bool letsTextThrough(RegexMatchResult outcome) {
  switch (outcome) {
    case RegexMatchResult::Match:
    case RegexMatchResult::InvalidPattern:
      return true;
    case RegexMatchResult::NoMatch:
    case RegexMatchResult::LimitReached:
      return false;
  }
  // Any value outside the enum holds the text back.
  return false;
}

}  // namespace veilfield
