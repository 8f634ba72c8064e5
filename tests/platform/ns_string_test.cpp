#include "foundation/ns_string.h"

#include <gtest/gtest.h>

#include "foundation/regex_match.h"

namespace {

TEST(NSString, LengthCountsUtf16Units) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8("ab\xF0\x9F\x98\x80");
  EXPECT_EQ(s.length(), 4);
}

TEST(NSString, Utf8FormStopsAtFirstZero) {
  icu::UnicodeString s(u"ab");
  s.append(char16_t(0));
  s.append(u"cd");
  EXPECT_EQ(ns_string::utf8UpToFirstZero(s), "ab");
  EXPECT_EQ(ns_string::utf8UpToFirstZero(icu::UnicodeString::fromUTF8("\xC3\xA9")), "\xC3\xA9");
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
