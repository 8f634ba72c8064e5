// The platform's CoreFoundation strings: immutable UTF-16 text.
#pragma once

#include <cstdint>

#include "corefoundation/cf_base.h"

typedef const struct CFStringOpaque* CFStringRef;
typedef uint32_t CFStringEncoding;
typedef uint16_t UniChar;

enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUTF8 = 0x08000100,
};

CFTypeID CFStringGetTypeID();

// CFStringCreateWithCString makes a new string from the zero-terminated bytes
// in `encoding` (Mac OS Roman, ASCII or UTF-8); null when the bytes are not
// valid in it or the encoding is another. The caller owns the string.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* cString, CFStringEncoding encoding);

// CFStringGetLength answers the number of UTF-16 units; CFStringGetCharacters
// copies the units of `range` (which must lie inside the string) to `buffer`.
CFIndex CFStringGetLength(CFStringRef string);
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);

// CFStringGetCStringPtr answers the text as a zero-terminated C string in
// `encoding` without a copy, when the string keeps it in that form; null
// otherwise, and then the caller must convert. This stand-in keeps that form
// for texts of ASCII characters other than U+0000, in Mac OS Roman, ASCII
// and UTF-8. The pointer lives as long as the string.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);

// CFSTR("text"): a constant string for an ASCII literal, kept for the life of
// the process; releasing it does nothing.
CFStringRef CFStringMakeConstant(const char* cString);
#define CFSTR(text) CFStringMakeConstant("" text "")
