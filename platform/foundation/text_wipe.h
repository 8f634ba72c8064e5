// Wiping what the user typed, so that the memory it leaves behind, or keeps
// for a later value, holds nothing of it.
//
// The rule, one for the whole system: what the user typed, and every value
// made from it (its UTF-8 bytes, its hex, a message or block built around
// it, an event's characters, the glyph numbers that draw it), lives in a
// type that wipes itself, so that no call site has to remember a wipe:
// - bytes in WipedString, other values in WipedVector: their storage comes
//   from WipingAllocator, is wiped as it is given back (growth included),
//   and nothing of the value is ever kept inside the object itself;
// - a UTF-16 copy of the text (ICU's type, which cannot carry an allocator)
//   in WipedText, which grows by copying into new room and wiping the old,
//   and wipes its storage and its own room (where ICU keeps a short text)
//   whenever it gives them up.
// wipeText and assignWiping are only for ICU objects that cannot be
// WipedText, being kept in place by another object: a field's stored value
// (a cell's value, the self-drawn field's text) and an event's characters.
// A function that produces the typed text or bytes of it returns one of
// these types, so an unwiped copy takes an explicit step a reader sees:
// unwipedCopy(), or view() / text() handed to code that copies it.
// Secret bytes that are not the text but whose size is set at run time (key
// texts, a key block) use WipedString too.
// Outside these types, and wiped by the code that holds them:
// - the pixel images of drawn glyphs that text drawing keeps between
//   drawings (coregraphics/outlined_glyph_cache.cpp), images of the typed
//   characters in a field that shows its text: their pixels are wiped as an
//   image is dropped, and a field drops them all (glyph_images::forget) when
//   its text is cleared and when it goes;
// - fixed-size values in the ciphers of crypto/ and nationalcipher/: key
//   material inside an object (a key schedule) is cleared by that object's
//   destructor, and a local array (a block of the message, round keys, a
//   digest's state) before it goes out of scope. Those two folders clear
//   with OPENSSL_cleanse, the library's own call for it, which the compiler
//   keeps as it keeps wipeBytes; everywhere else the call is wipeBytes.
// What copying the text leaves in the vector registers is cleared whenever
// control goes back to the host (cpu/vector_registers.h); a pattern worker,
// which reads the text on a thread of its own, wipes its stack and its vector
// registers after each job (foundation/pattern_worker.cpp).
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
// value first, and leaves nothing of the value in `next`. An edit made in
// place leaves parts of the old value in the storage (removed units past the
// new end; the start of a text that outgrew its inline room); an edit made on
// a copy and assigned this way leaves none.
void assignWiping(icu::UnicodeString& text, icu::UnicodeString&& next);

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
// The bytes live only in heap storage from WipingAllocator, never inside the
// object (as a std::string keeps a short value), so every byte is wiped as
// its storage is given back: when the bytes grow into new storage, take a new
// value, move to another WipedString (which leaves this one empty) or go.
// The bytes are not followed by a zero. There is no implicit way out: view()
// lends the bytes, unwipedCopy() makes a plain copy that nobody will wipe.
class WipedString {
 public:
  WipedString() noexcept = default;
  // Copies `bytes`.
  explicit WipedString(std::string_view bytes);
  // `count` copies of `c`.
  WipedString(std::size_t count, char c);
  // Copies `bytes` and wipes them (keeping their storage, which then holds
  // zeros), whether the copy is made or throws: for bytes that a routine
  // outside this type had to produce as a plain string.
  explicit WipedString(std::string&& bytes);
  WipedString(const WipedString& other) = default;
  WipedString(WipedString&& other) noexcept = default;
  // The old bytes are wiped first.
  WipedString& operator=(const WipedString& other);
  WipedString& operator=(WipedString&& other) noexcept = default;
  ~WipedString() = default;

  std::string_view view() const noexcept { return {data(), size()}; }
  // The bytes; never null, even when empty.
  const char* data() const noexcept { return bytes_.empty() ? "" : bytes_.data(); }
  char* data() noexcept { return bytes_.empty() ? emptyBytes() : bytes_.data(); }
  std::size_t size() const noexcept { return bytes_.size(); }
  bool empty() const noexcept { return bytes_.empty(); }

  // Room for `capacity` bytes.
  void reserve(std::size_t capacity) { bytes_.reserve(capacity); }
  WipedString& append(std::string_view bytes);
  WipedString& append(std::size_t count, char c) {
    bytes_.insert(bytes_.end(), count, c);
    return *this;
  }
  void push_back(char c) { bytes_.push_back(c); }
  // Shortens, or lengthens with `c`; what a shorter text leaves past its end
  // is wiped.
  void resize(std::size_t size, char c = '\0');
  // Empty, with the old bytes wiped; the storage is kept.
  void clear() noexcept { resize(0); }

  // A plain copy of the bytes that nothing will wipe: only for a copy that
  // must leave this type (a value that is not secret after all).
  std::string unwipedCopy() const { return std::string(view()); }

 private:
  // A writable empty text for data() of an empty value.
  static char* emptyBytes() noexcept;

  std::vector<char, WipingAllocator<char>> bytes_;
};

// WipedText holds a UTF-16 copy of what the user typed, in ICU's type, which
// the platform's text calls and the pattern matcher take (text()). It wipes
// its storage and its own room (where ICU keeps a text of up to 27 units)
// when it goes, when it takes a new value and when its value moves to
// another WipedText or into an ICU object (moveInto). Its edits never let ICU
// grow the text into new storage (which would give back the old storage
// unwiped): a text that needs more room is copied into new storage first and
// the old storage is wiped. A copy out is an explicit step: text() lent to
// code that copies it.
class WipedText {
 public:
  WipedText() noexcept = default;
  // A copy of `text` (sharing its heap storage, as ICU's copies do, until
  // either is edited).
  explicit WipedText(const icu::UnicodeString& text) : text_(text) {}
  // Takes the value of `text` and wipes what it leaves there: for a text a
  // routine outside this type had to return as a plain ICU text.
  explicit WipedText(icu::UnicodeString&& text) noexcept;
  WipedText(WipedText&& other) noexcept;
  WipedText& operator=(WipedText&& other) noexcept;
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  ~WipedText() { wipeText(text_); }

  // The text, for reading (ICU calls, the pattern matcher).
  const icu::UnicodeString& text() const noexcept { return text_; }
  int32_t length() const noexcept { return text_.length(); }
  bool isEmpty() const noexcept { return text_.isEmpty(); }

  // Room for `units` units at least, in new storage when the text needs it.
  void reserve(int32_t units);
  // The edits, each with room made first as reserve() makes it. Positions and
  // lengths are pinned to the text as ICU pins them.
  WipedText& append(UChar32 c);
  WipedText& append(const icu::UnicodeString& units);
  void insert(int32_t at, char16_t unit);
  void remove(int32_t start, int32_t length);
  void replace(int32_t start, int32_t length, const icu::UnicodeString& units);

  // The text for an ICU call that may change it in place (a formatter vetting
  // an edit). Such a call must not lengthen the text past length() + `room`
  // units; the room is made here first.
  icu::UnicodeString& editableText(int32_t room = 0);

  // Gives the value to `destination` (assignWiping: its old value wiped
  // first) and leaves this text empty, with nothing of the value in its room.
  void moveInto(icu::UnicodeString& destination) noexcept;

 private:
  // Room for `units` units, with some to spare when the text must move.
  void makeRoom(int32_t units);

  icu::UnicodeString text_;
};

}  // namespace ns_string
