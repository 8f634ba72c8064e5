// Wiping a text: nothing of it is left in the object, whether it was kept
// inline or had outgrown that room, and copies sharing its storage keep theirs.
#include "foundation/text_wipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Whether the bytes of the object itself hold the UTF-16 units of `piece`.
bool objectHolds(const icu::UnicodeString& text, const char16_t* piece) {
  const auto* begin = reinterpret_cast<const unsigned char*>(&text);
  const auto* end = begin + sizeof text;
  const auto* needle = reinterpret_cast<const unsigned char*>(piece);
  const std::size_t n = std::char_traits<char16_t>::length(piece) * sizeof(char16_t);
  return std::search(begin, end, needle, needle + n) != end;
}

TEST(TextWipe, NothingOfTheTextIsLeftInTheObject) {
  const struct {
    const char* what;
    const char16_t* typed;
    const char16_t* piece;  // a part of it that inline storage would hold
  } cases[] = {
      {"kept inline", u"Pa55word", u"Pa55word"},
      // Typed one character at a time: the units past the first few stay in
      // the inline room after the text moves to the heap.
      {"grown past the inline room", u"Pa55word-that-grows-beyond-the-inline-room", u"-grows-beyond"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    icu::UnicodeString text;
    for (const char16_t* p = c.typed; *p != 0; ++p) text.append(*p);
    ns_string::wipeText(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(text.isBogus());
    EXPECT_FALSE(objectHolds(text, c.piece));
    text.append(u"next");  // still an ordinary text
    EXPECT_EQ(text, icu::UnicodeString(u"next"));
  }
}

// An edit made on a copy and assigned with assignWiping leaves nothing of the
// old value behind, where the same edit made in place would, and nothing of
// the new one in the copy it came from.
TEST(TextWipe, AssigningAnEditedCopyLeavesNothingOfTheOldValue) {
  const struct {
    const char* what;
    const char16_t* before;  // typed one character at a time
    std::function<void(icu::UnicodeString&)> edit;
    const char16_t* after;
    const char16_t* gone;  // units an edit in place would leave in the object
  } cases[] = {
      {"last character deleted", u"Pa55word", [](icu::UnicodeString& t) { t.remove(7, 1); }, u"Pa55wor", u"rd"},
      {"every character deleted", u"Pa55word", [](icu::UnicodeString& t) { t.remove(); }, u"", u"Pa55"},
      {"character inserted into a text that has outgrown its inline room",
       u"Pa55word-that-fills-the-inlin", [](icu::UnicodeString& t) { t.insert(0, u'!'); },
       u"!Pa55word-that-fills-the-inlin", u"-fills-the"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    icu::UnicodeString text;
    for (const char16_t* p = c.before; *p != 0; ++p) text.append(*p);
    icu::UnicodeString edited(text);
    c.edit(edited);
    ns_string::assignWiping(text, std::move(edited));
    EXPECT_EQ(text, icu::UnicodeString(c.after));
    EXPECT_FALSE(objectHolds(text, c.gone));
    EXPECT_FALSE(objectHolds(edited, c.before)) << "in the copy";
  }
}

TEST(TextWipe, CopiesSharingTheStorageKeepTheirValue) {
  icu::UnicodeString text(u"a text long enough to live on the heap, shared by copies");
  const icu::UnicodeString copy = text;  // shares the heap storage
  ns_string::wipeText(text);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(copy, icu::UnicodeString(u"a text long enough to live on the heap, shared by copies"));
}

TEST(TextWipe, BogusTextBecomesEmpty) {
  icu::UnicodeString text;
  text.setToBogus();
  ns_string::wipeText(text);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FALSE(text.isBogus());
}

}  // namespace
