// Wiping what the user typed, so that the memory it leaves behind, or keeps
// for a later value, holds nothing of it.
//
// The rule: the typed text, and every byte made from it (its UTF-8 form,
// its hex, a message built around it, an event's characters), lives in a
// type that wipes itself: WipedString for bytes, and for the platform's
// UTF-16 texts an ICU text that is wiped where it goes (wipeText, or
// assignWiping where it takes a new value; WipeOnExit for a temporary copy).
// A function that produces bytes of the typed text returns a WipedString, so
// an unwiped copy of them takes an explicit step a reader sees
// (WipedString::unwipedCopy, or a view passed on to code that copies it).
// Secrets of a fixed size that are not the text (key schedules, key buffers)
// are cleared by the object that holds them when it goes (OPENSSL_cleanse
// in its destructor).
#pragma once

#include <unicode/unistr.h>

#include <cstddef>
#include <string>
#include <string_view>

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

// WipedString holds bytes of what the user typed, or bytes made from them.
// Its storage is wiped when it goes, before it takes a new value, and when it
// grows into new storage (the old storage is wiped before it is given back).
// There is no implicit way out: view() lends the bytes, unwipedCopy() makes a
// plain copy that nobody will wipe.
class WipedString {
 public:
  WipedString() noexcept = default;
  // Copies `bytes`.
  explicit WipedString(std::string_view bytes);
  // `count` copies of `c`.
  WipedString(std::size_t count, char c);
  // Takes over the storage of `bytes` and wipes what the moved-from string
  // still holds (its inline room).
  explicit WipedString(std::string&& bytes) noexcept;
  WipedString(const WipedString& other);
  WipedString(WipedString&& other) noexcept;
  WipedString& operator=(const WipedString& other);
  WipedString& operator=(WipedString&& other) noexcept;
  ~WipedString() { wipeText(bytes_); }

  std::string_view view() const noexcept { return bytes_; }
  const char* data() const noexcept { return bytes_.data(); }
  char* data() noexcept { return bytes_.data(); }
  std::size_t size() const noexcept { return bytes_.size(); }
  bool empty() const noexcept { return bytes_.empty(); }
  char operator[](std::size_t i) const noexcept { return bytes_[i]; }

  // Room for `capacity` bytes; any storage given up is wiped first.
  void reserve(std::size_t capacity);
  // Appends, growing (wiped) storage as needed.
  WipedString& append(std::string_view bytes);
  WipedString& append(std::size_t count, char c);
  void push_back(char c) { append(1, c); }
  // Shortens, or lengthens with `c`; what a shorter text leaves past its end
  // is wiped.
  void resize(std::size_t size, char c = '\0');
  // Empty, with the old bytes wiped.
  void clear() noexcept { wipeText(bytes_); }

  // A plain copy of the bytes that nothing will wipe: only for a copy that
  // must leave this type (a result the host frees, a value that is not
  // secret after all).
  std::string unwipedCopy() const { return bytes_; }

 private:
  // Makes room for `extra` more bytes, moving to larger storage (and wiping
  // the old) when the current storage lacks it.
  void makeRoom(std::size_t extra);

  std::string bytes_;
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
