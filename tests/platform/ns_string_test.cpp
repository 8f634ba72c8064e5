#include "foundation/ns_string.h"

#include <gtest/gtest.h>

#include "foundation/regex_match.h"

namespace {

TEST(NSString, LengthCountsUtf16Units) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8("ab\xF0\x9F\x98\x80");
  EXPECT_EQ(s.length(), 4);
}

// The wiped UTF-8 form and the plain one for public text are the same bytes.
TEST(NSString, Utf8FormStopsAtFirstZero) {
  icu::UnicodeString zeroInside(u"ab");
  zeroInside.append(char16_t(0));
  zeroInside.append(u"cd");
  icu::UnicodeString loneLead(u"a");
  loneLead.append(char16_t(0xD834));
  const struct {
    const char* what;
    icu::UnicodeString text;
    std::string_view utf8;
  } cases[] = {
      {"U+0000 inside", zeroInside, "ab"},
      {"two bytes", icu::UnicodeString::fromUTF8("\xC3\xA9"), "\xC3\xA9"},
      {"an unpaired surrogate", loneLead, "a\xEF\xBF\xBD"},
      {"empty", icu::UnicodeString(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ns_string::utf8UpToFirstZero(c.text).view(), c.utf8);
    EXPECT_EQ(ns_string::publicUtf8UpToFirstZero(c.text), c.utf8);
  }
}

// The first UTF-8 byte of an event string, worked out without converting the
// text: the byte the full conversion starts with.
TEST(NSString, FirstUtf8ByteIsTheConversionsFirstByte) {
  icu::UnicodeString loneTrail(char16_t(0xDD1E));
  loneTrail.append(u"a");
  icu::UnicodeString zeroFirst(char16_t(0));
  zeroFirst.append(u"a");
  const struct {
    const char* what;
    icu::UnicodeString text;
  } cases[] = {
      {"empty", icu::UnicodeString()},
      {"U+0000 first", zeroFirst},
      {"Tab", icu::UnicodeString(u"\t")},
      {"ASCII, several characters", icu::UnicodeString(u"Zq7")},
      {"two bytes", icu::UnicodeString::fromUTF8("\xC3\xA9")},
      {"three bytes", icu::UnicodeString::fromUTF8("\xEF\x9C\x82")},
      {"four bytes (a surrogate pair)", icu::UnicodeString::fromUTF8("\xF0\x9D\x84\x9E")},
      {"lone trail surrogate", loneTrail},
      {"lone lead surrogate", icu::UnicodeString(char16_t(0xD834))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NPNSString s{c.text};
    const ns_string::WipedString utf8 = ns_string::utf8UpToFirstZero(c.text);
    EXPECT_EQ(ns_string::firstUtf8Byte(&s), utf8.empty() ? 0 : utf8.view()[0]);
  }
  EXPECT_EQ(ns_string::firstUtf8Byte(nullptr), 0);
}

TEST(NSString, DefaultCStringIsMacRoman) {
  // 0x8E is e-acute and 0xE9 is E-grave in Mac OS Roman (Latin-1 would give
  // U+008E and e-acute).
  const char bytes[] = {'a', '\x8E', '\xE9', '\0', 'z'};
  icu::UnicodeString s = ns_string::fromDefaultCString(bytes, sizeof bytes);
  ASSERT_EQ(s.length(), 5);
  EXPECT_EQ(s.charAt(1), 0x00E9);
  EXPECT_EQ(s.charAt(2), 0x00C8);
  EXPECT_EQ(s.charAt(3), 0);
  EXPECT_EQ(s.charAt(4), u'z');
}

TEST(NSString, PatternBytesReadAsMacRoman) {
  // A pattern given as bytes matches the text the platform would read from them.
  const char pattern[] = "\x8E+";
  EXPECT_EQ(doesMatchRegStringExp(icu::UnicodeString::fromUTF8("\xC3\xA9\xC3\xA9"),
                                  CompiledPattern(ns_string::fromDefaultCString(pattern, 2))),
            RegexMatchResult::Match);
}

TEST(NSString, EventStringsRoundTrip) {
  NPNSString* s = ns_string::createFromUTF8("x\xC3\xA9");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ns_string::textOf(s).length(), 2);
  EXPECT_EQ(ns_string::textOf(nullptr).length(), 0);
  ns_string::destroy(s);
}

}  // namespace
