/*
 * Implements immutable strings as a CFObject holding ICU UTF-16 text. When every unit is a
 * non-zero ASCII character, it also keeps a std::string copy, which CFStringGetCStringPtr hands
 * out. CFStringCreateWithCString decodes the bytes by encoding and builds the object through
 * createString. CFSTR strings come from a process-wide intern table and are flagged constant.
 * Readers reach the object through as() with the string type ID, so a reference of another type
 * reads as length 0 or null.
 */
#include "corefoundation/cf_string.h"

#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "corefoundation/cf_object.h"
#include "corefoundation/cf_string_internal.h"
#include "foundation/ns_string.h"

namespace {

struct CFStringObject : CFObject {
  explicit CFStringObject(const icu::UnicodeString& t) : CFObject(cf_internal::kStringTypeID), text(t) {
    std::string bytes;
    for (int32_t i = 0; i < text.length(); ++i) {
      char16_t c = text.charAt(i);
      // A zero or non-ASCII unit leaves ascii empty, since the C-string form could not carry it;
      // "café", for example, keeps no C string.
      if (c == 0 || c >= 0x80) return;
      bytes.push_back(static_cast<char>(c));
    }
    ascii = std::move(bytes);
  }
  icu::UnicodeString text;
  std::optional<std::string> ascii;  // the C-string form, when the text is plain ASCII
};

const CFStringObject* stringOf(CFStringRef ref) {
  return cf_internal::as<CFStringObject>(ref, cf_internal::kStringTypeID);
}

}  // namespace

namespace cf_internal {

CFStringRef createString(const icu::UnicodeString& text) {
  auto* s = new (std::nothrow) CFStringObject(text);
  return refOf<CFStringRef>(s);
}

const icu::UnicodeString* stringText(CFTypeRef ref) {
  const auto* s = as<CFStringObject>(ref, kStringTypeID);
  return s ? &s->text : nullptr;
}

}  // namespace cf_internal

CFTypeID CFStringGetTypeID() { return cf_internal::kStringTypeID; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cString, CFStringEncoding encoding) {
  if (cString == nullptr) return nullptr;
  std::size_t length = std::strlen(cString);
  switch (encoding) {
    case kCFStringEncodingMacRoman:
      return cf_internal::createString(ns_string::fromDefaultCString(cString, length));
    case kCFStringEncodingASCII:
      // Any byte of 0x80 or more rejects the whole string; nothing is substituted.
      for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(cString[i]) >= 0x80) return nullptr;
      return cf_internal::createString(icu::UnicodeString(cString, static_cast<int32_t>(length), US_INV));
    case kCFStringEncodingUTF8: {
      std::optional<icu::UnicodeString> text = ns_string::fromUTF8Strict(cString, length);
      return text ? cf_internal::createString(*text) : nullptr;
    }
    default:
      return nullptr;
  }
}

CFIndex CFStringGetLength(CFStringRef string) {
  const CFStringObject* s = stringOf(string);
  return s ? s->text.length() : 0;
}

void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
  const CFStringObject* s = stringOf(string);
  // The range is checked whole before any copying, so a range running past the end copies nothing:
  // location 3 with length 4 on a 5-unit string leaves the buffer untouched.
  if (s == nullptr || buffer == nullptr || range.location < 0 || range.length < 0 ||
      range.location + range.length > s->text.length())
    return;
  for (CFIndex i = 0; i < range.length; ++i) buffer[i] = s->text.charAt(static_cast<int32_t>(range.location + i));
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
  const CFStringObject* s = stringOf(string);
  if (s == nullptr || !s->ascii) return nullptr;
  // The stored form is ASCII, which reads the same in all three encodings; any other encoding
  // answers null.
  if (encoding != kCFStringEncodingMacRoman && encoding != kCFStringEncodingASCII && encoding != kCFStringEncodingUTF8)
    return nullptr;
  return s->ascii->c_str();
}

CFStringRef CFStringMakeConstant(const char* cString) {
  // Interned per text and never destroyed, as the platform's constant strings.
  static auto* constants = new std::map<std::string, CFStringObject*>;
  std::string key = cString ? cString : "";
  auto it = constants->find(key);
  if (it == constants->end()) {
    auto* s = new CFStringObject(icu::UnicodeString(key.c_str(), -1, US_INV));
    // Together with the table entry, this keeps the object alive, so later CFSTR calls with the
    // same text answer this same pointer.
    s->constant = true;
    it = constants->emplace(key, s).first;
  }
  return cf_internal::refOf<CFStringRef>(it->second);
}
