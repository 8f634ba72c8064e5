// WipedString: what it holds is wiped whenever its storage is given back,
// when it goes, takes a new value, or grows into new storage, and its value
// is what the same steps would give a std::string. Every heap block is
// tracked (support/live_heap.h).
#include "foundation/text_wipe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "support/live_heap.h"

namespace {

// While set, the next operator new of this thread throws std::bad_alloc (and
// clears it): storage that cannot be had, on demand.
thread_local bool failNextAllocation = false;

}  // namespace

void* operator new(std::size_t size) {
  if (failNextAllocation) {
    failNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

// A 40-character text that nothing else in the process holds by chance; it
// needs heap storage.
constexpr std::string_view kText = "S3cret!Zq/Kx7#Vw2$Mp9&Tg4*Lr8+Yh5=Nb3~Qd";
constexpr std::string_view kTail = "..............................................................";

TEST(WipedString, StorageItGivesBackHoldsNothingOfIt) {
  ASSERT_TRUE(live_heap::tracksEveryBlock());
  const struct {
    const char* what;
    std::function<void(std::optional<ns_string::WipedString>&)> step;
    // The value after the step, in two parts (static texts: a value built on
    // the heap would hold the text itself).
    std::string_view head, tail;
  } cases[] = {
      {"appended past its capacity", [](auto& w) { w->append(kTail); }, kText, kTail},
      {"appended to one character at a time", [](auto& w) { for (char c : kTail) w->push_back(c); }, kText,
       kTail},
      {"lengthened past its capacity", [](auto& w) { w->resize(kText.size() + kTail.size(), '.'); }, kText,
       kTail},
      {"given more room", [](auto& w) { w->reserve(4096); }, kText, ""},
      {"appended to with its own bytes", [](auto& w) { w->append(w->view()); }, kText, kText},
      {"assigned a copy of a longer value",
       [](auto& w) { *w = ns_string::WipedString(std::string(kTail) + std::string(kTail)); }, kTail, kTail},
      {"assigned another by move", [](auto& w) { *w = ns_string::WipedString(kTail); }, kTail, ""},
      {"moved out", [](auto& w) { ns_string::WipedString taken(std::move(*w)); }, "", ""},
      {"destroyed", [](auto& w) { w.reset(); }, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ns_string::WipedString> w(std::in_place, kText);
    live_heap::Quarantine freedByStep;
    c.step(w);
    freedByStep.close();
    EXPECT_EQ(live_heap::copiesOf(kText, live_heap::Searched::FreedOnly), "");
    const std::string_view value = w ? w->view() : std::string_view();
    EXPECT_EQ(value.size(), c.head.size() + c.tail.size());
    EXPECT_TRUE(value.starts_with(c.head) && value.ends_with(c.tail));
    w.reset();
    EXPECT_EQ(live_heap::copiesOf(kText), "") << "once it is gone";
  }
  EXPECT_TRUE(live_heap::tracksEveryBlock());
}

// Shortened, cleared or given a shorter copy, it keeps its storage, but
// nothing past the new end holds the old bytes.
TEST(WipedString, ShorteningWipesWhatFallsOffTheEnd) {
  const ns_string::WipedString shorterCopy(kTail.substr(0, 6));
  for (std::size_t keep : {std::size_t{0}, std::size_t{6}, kText.size() - 1}) {
    SCOPED_TRACE(keep);
    ns_string::WipedString w(kText);
    const char* storage = w.data();
    keep == 0 ? w.clear() : w.resize(keep);
    EXPECT_EQ(w.view(), kText.substr(0, keep));
    EXPECT_EQ(std::string_view(storage + keep, kText.size() - keep), std::string(kText.size() - keep, '\0'));
  }
  ns_string::WipedString w(kText);
  const char* storage = w.data();
  w = shorterCopy;
  ASSERT_EQ(w.data(), storage);
  EXPECT_EQ(w.view(), shorterCopy.view());
  EXPECT_EQ(std::string_view(storage + 6, kText.size() - 6), std::string(kText.size() - 6, '\0'));
}

// Whether the `size` bytes at `room` hold any three bytes in a row of `value`.
bool holdsPieceOf(const unsigned char* room, std::size_t size, std::string_view value) {
  const std::string_view bytes(reinterpret_cast<const char*>(room), size);
  for (std::size_t at = 0; at + 3 <= value.size(); ++at) {
    if (bytes.find(value.substr(at, 3)) != std::string_view::npos) return true;
  }
  return false;
}

// A short value, which a std::string would keep inside the object, leaves
// nothing of itself in the object's own bytes, whatever it went through
// before it went: grown onto the heap, cleared, given a new value or moved
// out (the object it moved to goes too).
TEST(WipedString, NothingOfAShortValueStaysInTheObject) {
  using ns_string::WipedString;
  const struct {
    const char* what;
    std::function<void(WipedString&, void* spare)> step;
  } steps[] = {
      {"only destroyed", [](WipedString&, void*) {}},
      {"appended past 15 bytes", [](WipedString& w, void*) { w.append(kTail); }},
      {"appended to one byte at a time", [](WipedString& w, void*) { for (char c : kTail) w.push_back(c); }},
      {"given more room", [](WipedString& w, void*) { w.reserve(64); }},
      {"lengthened", [](WipedString& w, void*) { w.resize(40, '.'); }},
      {"cleared", [](WipedString& w, void*) { w.clear(); }},
      {"grown, then cleared", [](WipedString& w, void*) { w.append(kTail).clear(); }},
      {"assigned a shorter value", [](WipedString& w, void*) { w = WipedString(kTail.substr(0, 4)); }},
      {"grown, then assigned by move", [](WipedString& w, void*) {
         w.append(kTail);
         w = WipedString(kTail);
       }},
      {"moved out", [](WipedString& w, void* spare) {
         auto* taken = new (spare) WipedString(std::move(w));
         taken->~WipedString();
       }},
      {"moved over another value", [](WipedString& w, void* spare) {
         auto* other = new (spare) WipedString(kTail);
         *other = std::move(w);
         other->~WipedString();
       }},
  };
  for (std::size_t length = 11; length <= 15; ++length) {
    const std::string_view value = kText.substr(0, length);
    for (const auto& s : steps) {
      SCOPED_TRACE(std::to_string(length) + " bytes, " + s.what);
      alignas(WipedString) unsigned char room[sizeof(WipedString)];
      alignas(WipedString) unsigned char spare[sizeof(WipedString)] = {};
      auto* w = new (room) WipedString(value);
      s.step(*w, spare);
      w->~WipedString();
      EXPECT_FALSE(holdsPieceOf(room, sizeof room, value));
      EXPECT_FALSE(holdsPieceOf(spare, sizeof spare, value)) << "in the object it moved to";
    }
  }
}

// Taking over a std::string's storage leaves nothing in the string moved
// from, whose own room (inside the object) may have held a short value.
TEST(WipedString, AdoptedStringKeepsNothing) {
  for (std::string_view value : {kText.substr(0, 9), kText}) {
    SCOPED_TRACE(value.size());
    std::string bytes(value);
    const ns_string::WipedString w(std::move(bytes));
    EXPECT_EQ(w.view(), value);
    const auto* object = reinterpret_cast<const char*>(&bytes);
    // A move may zero only the first byte.
    EXPECT_EQ(std::string_view(object, sizeof bytes).find(value.substr(1, 6)), std::string_view::npos);
  }
}

// A string whose bytes cannot be copied for want of storage is wiped all the
// same: what it held, in its own room or on the heap, is zeros.
TEST(WipedString, AdoptedStringIsWipedWhenTheCopyFails) {
  for (std::string_view value : {kText.substr(0, 9), kText}) {
    SCOPED_TRACE(value.size());
    std::string bytes(value);
    failNextAllocation = true;
    EXPECT_THROW(ns_string::WipedString{std::move(bytes)}, std::bad_alloc);
    EXPECT_FALSE(failNextAllocation);  // the copy did ask for storage
    failNextAllocation = false;
    EXPECT_TRUE(bytes.empty());
    const std::string_view storage(bytes.data(), bytes.capacity());
    EXPECT_EQ(storage.find_first_not_of('\0'), std::string_view::npos);
    const auto* object = reinterpret_cast<const char*>(&bytes);
    EXPECT_EQ(std::string_view(object, sizeof bytes).find(value.substr(1, 6)), std::string_view::npos);
  }
}

}  // namespace
