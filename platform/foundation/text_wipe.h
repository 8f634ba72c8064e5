// Wiping what the user typed, so that the memory it leaves behind, or keeps
// for a later value, holds nothing of it.
//
// The rule, one for the whole system: what the user typed, and every value
// made from it (its UTF-8 bytes, its hex, a message or block built around
// it, an event's characters, the glyph numbers that draw it), lives in a
// type that wipes itself, so that no call site has to remember a wipe:
// - bytes in WipedString, other values in WipedVector (storage from
//   WipingAllocator, wiped as it is given back, growth included);
// - the platform's UTF-16 texts (ICU's, which cannot carry an allocator) are
//   wiped by their owner where they go (wipeText; assignWiping where they
//   take a new value; WipeOnExit for a temporary copy).
// A function that produces bytes of the typed text returns a WipedString, so
// an unwiped copy of them takes an explicit step a reader sees: unwipedCopy(),
// or view() handed to code that copies it.
// Secret bytes that are not the text but whose size is set at run time (key
// texts, a key block) use WipedString too; fixed-size key material inside an
// object (a key schedule) is cleared by that object's destructor.
#pragma once

#include <unicode/unistr.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ns_string {

// wipeText overwrites with zeros the storage `text` uses (on the heap or
// inline in the object, including inline room that still holds the start of
// a text that later moved to the heap), gives back its heap storage and
// leaves it empty. Storage shared with copies of the text is not touched:
// those copies keep their value.
void wipeText(icu::UnicodeString& text);

// assignWiping gives `text` the value `next`, wiping the storage of its old
// value first. An edit made in place leaves parts of the old value in the
// storage (removed units past the new end; the start of a text that outgrew
// its inline room); an edit made on a copy and assigned this way leaves none.
void assignWiping(icu::UnicodeString& text, icu::UnicodeString&& next);

// wipeText overwrites with zeros the whole storage of a UTF-8 text (its
// capacity, inline or on the heap, past its end too) and leaves it empty; the
// storage is given back when the string goes.
void wipeText(std::string& text);

// wipeBytes overwrites `size` bytes at `bytes` with zeros, in a way the
// compiler keeps even when the memory is not read again.
void wipeBytes(void* bytes, std::size_t size) noexcept;

// WipingAllocator hands out storage like std::allocator and wipes it
// (wipeBytes) as it is given back, so a container that uses it wipes what it
// outgrows, what it gives up and what it holds when it goes.
template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() noexcept = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    wipeBytes(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector of values made from the typed text (glyph numbers, for one).
template <class T>
using WipedVector = std::vector<T, WipingAllocator<T>>;

// WipedString holds bytes of what the user typed, or bytes made from them.
// Heap storage is wiped as it is given back (WipingAllocator: when the bytes
// grow into new storage, take a new value or go); the room inside the object
// is wiped when it goes, when it takes a new value and when its value moves
// to another. There is no implicit way out: view() lends the bytes,
// unwipedCopy() makes a plain copy that nobody will wipe.
class WipedString {
 public:
  WipedString() noexcept = default;
  // Copies `bytes`.
  explicit WipedString(std::string_view bytes);
  // `count` copies of `c`.
  WipedString(std::size_t count, char c);
  // Copies `bytes` and wipes them, giving their storage back: for bytes that
  // a routine outside this type had to produce as a plain string.
  explicit WipedString(std::string&& bytes);
  WipedString(const WipedString& other) = default;
  WipedString(WipedString&& other) noexcept;
  WipedString& operator=(const WipedString& other);
  WipedString& operator=(WipedString&& other) noexcept;
  ~WipedString() { wipeBytes(bytes_.data(), bytes_.capacity()); }

  std::string_view view() const noexcept { return {bytes_.data(), bytes_.size()}; }
  const char* data() const noexcept { return bytes_.data(); }
  char* data() noexcept { return bytes_.data(); }
  std::size_t size() const noexcept { return bytes_.size(); }
  bool empty() const noexcept { return bytes_.empty(); }

  // Room for `capacity` bytes.
  void reserve(std::size_t capacity) { bytes_.reserve(capacity); }
  WipedString& append(std::string_view bytes) {
    bytes_.append(bytes.data(), bytes.size());
    return *this;
  }
  WipedString& append(std::size_t count, char c) {
    bytes_.append(count, c);
    return *this;
  }
  void push_back(char c) { bytes_.push_back(c); }
  // Shortens, or lengthens with `c`; what a shorter text leaves past its end
  // is wiped.
  void resize(std::size_t size, char c = '\0');
  // Empty, with the old bytes wiped.
  void clear() noexcept;

  // A plain copy of the bytes that nothing will wipe: only for a copy that
  // must leave this type (a value that is not secret after all).
  std::string unwipedCopy() const { return std::string(view()); }

 private:
  std::basic_string<char, std::char_traits<char>, WipingAllocator<char>> bytes_;
};

// WipeOnExit wipes a temporary copy of what the user typed (wipeText) when it
// goes out of scope, for texts of a type that cannot wipe itself (ICU's).
// Declared right after the copy, it runs before the copy's own destructor
// frees the storage.
template <class Text>
class WipeOnExit {
 public:
  explicit WipeOnExit(Text& text) : text_(text) {}
  ~WipeOnExit() { wipeText(text_); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  Text& text_;
};

}  // namespace ns_string
