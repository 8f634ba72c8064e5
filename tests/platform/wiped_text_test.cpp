// WipedText: a UTF-16 copy of the typed text wipes whatever storage it gives
// back, growth included, and leaves nothing of itself in its own room (where
// ICU keeps a text of up to 27 units) when it goes or its value moves out.
// Every heap block is tracked (support/live_heap.h).
#include "foundation/text_wipe.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "support/live_heap.h"

namespace {

using ns_string::WipedText;

// A 40-character text that nothing else in the process holds by chance, in
// its ASCII form (for the searches) and as UTF-16.
constexpr std::string_view kText = "S3cret!Zq/Kx7#Vw2$Mp9&Tg4*Lr8+Yh5=Nb3~Qd";
constexpr char16_t kText16[] = u"S3cret!Zq/Kx7#Vw2$Mp9&Tg4*Lr8+Yh5=Nb3~Qd";
static_assert(std::size(kText16) == kText.size() + 1);

// `count` dots: text that holds nothing to search for.
icu::UnicodeString dots(int32_t count) { return icu::UnicodeString(count, UChar32{'.'}, count); }

TEST(WipedText, StorageItGivesBackHoldsNothingOfIt) {
  ASSERT_TRUE(live_heap::tracksEveryBlock());
  const struct {
    const char* what;
    std::function<void(WipedText&)> step;
    int32_t length;  // after the step
  } cases[] = {
      {"appended to unit by unit, 205 of them", [](WipedText& w) { for (int i = 0; i < 205; ++i) w.append(UChar32{'.'}); },
       40 + 205},
      {"appended a long text", [](WipedText& w) { w.append(dots(300)); }, 340},
      {"inserted into unit by unit", [](WipedText& w) { for (int i = 0; i < 100; ++i) w.insert(i % 7, u'.'); }, 140},
      {"a unit replaced by a long text", [](WipedText& w) { w.replace(3, 1, dots(300)); }, 339},
      {"appended to with its own units", [](WipedText& w) { w.append(w.text()); }, 80},
      {"given more room", [](WipedText& w) { w.reserve(4096); }, 40},
      {"edited in place within the room asked for",
       [](WipedText& w) { w.editableText(300).append(dots(300)); }, 340},
      {"units removed", [](WipedText& w) { w.remove(5, 30); }, 10},
      {"assigned another by move", [](WipedText& w) { w = WipedText(dots(50)); }, 50},
      {"moved out", [](WipedText& w) { WipedText taken(std::move(w)); }, 0},
      {"moved into an ICU text", [](WipedText& w) {
         icu::UnicodeString stored = dots(50);
         w.moveInto(stored);
         ns_string::wipeText(stored);
       }, 0},
      {"destroyed", [](WipedText& w) { w.~WipedText(); new (&w) WipedText(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      WipedText w{icu::UnicodeString(kText16)};
      live_heap::Quarantine freedByStep;
      c.step(w);
      freedByStep.close();
      EXPECT_EQ(live_heap::copiesOf(kText, live_heap::Searched::FreedOnly), "");
      EXPECT_EQ(w.length(), c.length);
    }
    EXPECT_EQ(live_heap::copiesOf(kText), "") << "once it is gone";
  }
  EXPECT_TRUE(live_heap::tracksEveryBlock());
}

// A copy that shares a stored text's storage (as ICU's copies do) and is
// then edited leaves the stored text as it was, and nothing of either is
// freed unwiped once both are wiped.
TEST(WipedText, ACopySharingStorageIsEditedApart) {
  icu::UnicodeString stored(kText16);
  {
    live_heap::Quarantine freedByEdits;
    {
      WipedText copy(stored);
      copy.append(dots(300));
      copy.replace(0, 1, u"!");
      EXPECT_EQ(copy.length(), 340);
    }
    EXPECT_EQ(stored.compare(kText16, static_cast<int32_t>(kText.size())), 0);  // compared without a copy
    ns_string::wipeText(stored);
    freedByEdits.close();
    EXPECT_EQ(live_heap::copiesOf(kText, live_heap::Searched::FreedOnly), "");
  }
  EXPECT_EQ(live_heap::copiesOf(kText), "");
}

// Whether the `size` bytes at `room` hold any three units in a row of
// `text` in UTF-16.
bool holdsPieceOf(const unsigned char* room, std::size_t size, std::u16string_view text) {
  const std::string_view bytes(reinterpret_cast<const char*>(room), size);
  for (std::size_t at = 0; at + 3 <= text.size(); ++at) {
    const std::string_view piece(reinterpret_cast<const char*>(text.data() + at), 3 * sizeof(char16_t));
    if (bytes.find(piece) != std::string_view::npos) return true;
  }
  return false;
}

// A text short enough for ICU's inline room leaves nothing of itself in the
// object's own bytes, whatever it went through before it went: grown past
// that room, shortened, given a new value or moved out (the object it moved
// to goes too).
TEST(WipedText, NothingOfAShortTextStaysInTheObject) {
  const struct {
    const char* what;
    std::function<void(WipedText&, void* spare)> step;
  } steps[] = {
      {"only destroyed", [](WipedText&, void*) {}},
      {"grown past its inline room", [](WipedText& w, void*) { w.append(dots(40)); }},
      {"grown unit by unit", [](WipedText& w, void*) { for (int i = 0; i < 40; ++i) w.append(UChar32{'.'}); }},
      {"emptied", [](WipedText& w, void*) { w.remove(0, w.length()); }},
      {"assigned another by move", [](WipedText& w, void*) { w = WipedText(dots(3)); }},
      {"moved into an ICU text", [](WipedText& w, void*) {
         icu::UnicodeString stored;
         w.moveInto(stored);
         ns_string::wipeText(stored);
       }},
      {"moved out", [](WipedText& w, void* spare) {
         auto* taken = new (spare) WipedText(std::move(w));
         taken->~WipedText();
       }},
      {"moved over another text", [](WipedText& w, void* spare) {
         auto* other = new (spare) WipedText(dots(5));
         *other = std::move(w);
         other->~WipedText();
       }},
  };
  for (std::size_t length : {9, 15, 26}) {
    const std::u16string_view text(kText16, length);
    for (const auto& s : steps) {
      SCOPED_TRACE(std::to_string(length) + " units, " + s.what);
      alignas(WipedText) unsigned char room[sizeof(WipedText)];
      alignas(WipedText) unsigned char spare[sizeof(WipedText)] = {};
      auto* w = new (room) WipedText(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
      s.step(*w, spare);
      w->~WipedText();
      EXPECT_FALSE(holdsPieceOf(room, sizeof room, text));
      EXPECT_FALSE(holdsPieceOf(spare, sizeof spare, text)) << "in the object it moved to";
    }
  }
}

}  // namespace
