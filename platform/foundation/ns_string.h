// The platform's text type: UTF-16 code units (ICU UnicodeString). Lengths and
// positions are counted in UTF-16 units, as the platform's strings count them.
// NPNSString is the string object carried by Cocoa key events.
#pragma once

#include <unicode/unistr.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text_wipe.h"
#include "npapi/npapi.h"

struct NPNSString {
  icu::UnicodeString text;
};

namespace ns_string {

// A new event string from UTF-8 text (malformed sequences become U+FFFD).
// The caller owns it and frees it with destroy(), which wipes the text (an
// event string carries typed characters). Returns null when out of memory.
NPNSString* createFromUTF8(std::string_view utf8);
void destroy(NPNSString* s);

// The text of an event string (typed characters, so it wipes itself); an
// empty text for null.
WipedText textOf(const NPNSString* s);

// UTF-8 form of the text, ending at the first U+0000 (as a C string would).
// The text may be what the user typed, so its bytes come wiped.
WipedString utf8UpToFirstZero(const icu::UnicodeString& text);

// The same UTF-8 form as a plain string, for a text that is no secret (a
// device fact: a serial number, a network name, a language).
std::string publicUtf8UpToFirstZero(const icu::UnicodeString& text);

// The first byte of the UTF-8 form of the event string's text (0 for an empty
// text or null), worked out without a copy of the text.
char firstUtf8Byte(const NPNSString* s);

// Text from `length` bytes in the platform's default 8-bit encoding
// (Mac OS Roman), as `initWithCString:length:` reads them. Every byte maps to
// one character; zero bytes are kept as U+0000.
icu::UnicodeString fromDefaultCString(const char* bytes, std::size_t length);

// Text from UTF-8 bytes read up to the first zero byte (or `length`), as the
// platform's strict UTF-8 reader does: nullopt when the bytes are not valid
// UTF-8.
std::optional<icu::UnicodeString> fromUTF8Strict(const char* bytes, std::size_t length);

// Text from `length` bytes of ASCII; bytes above 0x7F become U+FFFD.
icu::UnicodeString fromASCII(const char* bytes, std::size_t length);

}  // namespace ns_string
