#include "foundation/ns_string.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string_view>

namespace ns_string {

NPNSString* createFromUTF8(std::string_view utf8) {
  auto* s = new (std::nothrow) NPNSString;
  if (s == nullptr) return nullptr;
  s->text = icu::UnicodeString::fromUTF8(utf8);
  return s;
}

void destroy(NPNSString* s) {
  if (s == nullptr) return;
  wipeText(s->text);
  delete s;
}

WipedText textOf(const NPNSString* s) { return s ? WipedText(s->text) : WipedText(); }

WipedString utf8UpToFirstZero(const icu::UnicodeString& text) {
  // Converted straight into room for the longest form (three bytes a unit),
  // so that no other buffer, outgrown or the converter's own, ever holds the
  // text (which may be what the user typed). Unpaired surrogates become U+FFFD.
  const int32_t units = text.length();
  if (units == 0) return {};
  WipedString out(3 * static_cast<std::size_t>(units), '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  const auto room = static_cast<int32_t>(std::min<std::size_t>(out.size(), INT32_MAX));
  u_strToUTF8WithSub(out.data(), room, &length, text.getBuffer(), units, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) length = 0;
  std::size_t zero = std::string_view(out.data(), static_cast<std::size_t>(length)).find('\0');
  out.resize(zero == std::string_view::npos ? static_cast<std::size_t>(length) : zero);
  return out;
}

std::string publicUtf8UpToFirstZero(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);  // unpaired surrogates become U+FFFD here too
  out.resize(std::min(out.size(), out.find('\0')));
  return out;
}

char firstUtf8Byte(const NPNSString* s) {
  if (s == nullptr || s->text.length() == 0) return 0;
  const UChar32 c = s->text.char32At(0);  // an unpaired surrogate stands for itself
  if (c == 0) return 0;
  if (c < 0x80) return static_cast<char>(c);
  if (c < 0x800) return static_cast<char>(0xC0 | (c >> 6));
  if (c < 0x10000) {
    // Converted as utf8UpToFirstZero does: an unpaired surrogate becomes
    // U+FFFD, which starts with 0xEF.
    return static_cast<char>(U_IS_SURROGATE(c) ? 0xEF : 0xE0 | (c >> 12));
  }
  return static_cast<char>(0xF0 | (c >> 18));
}

namespace {

// Mac OS Roman bytes 0x80..0xFF as Unicode (the platform's default 8-bit
// encoding for C strings).
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

}  // namespace

icu::UnicodeString fromDefaultCString(const char* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return {};
  // Room for every character at once: the bytes may be what the user typed,
  // and storage the text outgrew would be given back holding part of it.
  icu::UnicodeString out(static_cast<int32_t>(std::min<std::size_t>(length, INT32_MAX)), UChar32{0}, 0);
  for (std::size_t i = 0; i < length; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    out.append(b < 0x80 ? static_cast<char16_t>(b) : kMacRomanHigh[b - 0x80]);
  }
  return out;
}

std::optional<icu::UnicodeString> fromUTF8Strict(const char* bytes, std::size_t length) {
  if (bytes == nullptr) return std::nullopt;
  std::string_view view(bytes, length);
  view = view.substr(0, view.find('\0'));
  icu::UnicodeString out;
  int32_t i = 0;
  const auto n = static_cast<int32_t>(view.size());
  const auto* s = reinterpret_cast<const uint8_t*>(view.data());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return std::nullopt;
    out.append(c);
  }
  return out;
}

icu::UnicodeString fromASCII(const char* bytes, std::size_t length) {
  icu::UnicodeString out;
  if (bytes == nullptr) return out;
  for (std::size_t i = 0; i < length; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    out.append(b < 0x80 ? static_cast<char16_t>(b) : static_cast<char16_t>(0xFFFD));
  }
  return out;
}

}  // namespace ns_string
