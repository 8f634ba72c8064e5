// Wiping a text that held what the user typed, so that the memory it leaves
// behind, or keeps for a later value, holds nothing of it.
#pragma once

#include <unicode/unistr.h>

#include <string>
#include <utility>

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

// WipedString holds UTF-8 bytes of what the user typed, or bytes made from
// them, and wipes its storage (wipeText) when it goes and before it takes a
// new value. Storage it outgrows is given back unwiped, as std::string gives
// it back: reserve the room first where the bytes grow.
class WipedString : public std::string {
 public:
  using std::string::string;
  explicit WipedString(std::string&& bytes) noexcept : std::string(std::move(bytes)) {}
  WipedString(const WipedString&) = default;
  WipedString(WipedString&&) noexcept = default;
  WipedString& operator=(const WipedString& other) {
    if (this != &other) {
      wipeText(*this);
      std::string::operator=(other);
    }
    return *this;
  }
  WipedString& operator=(WipedString&& other) noexcept {
    if (this != &other) {
      wipeText(*this);
      std::string::operator=(std::move(other));
    }
    return *this;
  }
  ~WipedString() { wipeText(*this); }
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
