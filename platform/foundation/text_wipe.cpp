#include "foundation/text_wipe.h"

#include <string.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <utility>

namespace ns_string {

namespace {

// Zeroes the storage the text writes into, its whole capacity. A text whose
// storage is shared first gets a private copy, which is what gets zeroed.
void zeroStorage(icu::UnicodeString& text) {
  char16_t* units = text.getBuffer(-1);
  if (units == nullptr) return;  // a bogus text, or no memory for a private copy
  wipeBytes(units, static_cast<std::size_t>(text.getCapacity()) * sizeof(char16_t));
  text.releaseBuffer(0);
}

// Overwrites with zeros the whole storage of a UTF-8 text (its capacity,
// inline or on the heap, past its end too) and leaves it empty; the storage is
// given back when the string goes.
void wipeUtf8(std::string& text) {
  text.resize(text.capacity());  // within the capacity: no new storage
  wipeBytes(text.data(), text.size());
  text.clear();
}

// Whether the units of `a` and `b` overlap in memory (one text, or two that
// share their storage).
bool sharesUnits(const icu::UnicodeString& a, const icu::UnicodeString& b) {
  const char16_t* p = a.getBuffer();
  const char16_t* q = b.getBuffer();
  if (p == nullptr || q == nullptr || a.isEmpty() || b.isEmpty()) return false;
  return p < q + b.length() && q < p + a.length();
}

// [start, start + length) pinned to a text of `textLength` units, as ICU pins
// the positions of an edit; answers the pinned length.
int32_t pinnedLength(int32_t textLength, int32_t start, int32_t length) {
  start = std::clamp(start, 0, textLength);
  return std::clamp(length, 0, textLength - start);
}

}  // namespace

void wipeText(icu::UnicodeString& text) {
  zeroStorage(text);  // the storage in use, on the heap or inline
  text.setToBogus();  // gives back heap storage
  text.remove();      // empty, on the inline storage again
  zeroStorage(text);  // which may still hold the start of a text that outgrew it
}

void assignWiping(icu::UnicodeString& text, icu::UnicodeString&& next) {
  if (&text == &next) return;
  wipeText(text);
  text = std::move(next);  // takes the heap storage, or copies the inline units
  wipeText(next);          // which a short text leaves in `next` too
}

void wipeBytes(void* bytes, std::size_t size) noexcept {
  if (bytes != nullptr) explicit_bzero(bytes, size);
}

WipedString::WipedString(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}

WipedString::WipedString(std::size_t count, char c) : bytes_(count, c) {}

WipedString::WipedString(std::string&& bytes) {
  // The caller's bytes are wiped however the copy ends, when it cannot get
  // storage too.
  struct WipeOnExit {
    std::string& bytes;
    ~WipeOnExit() { wipeUtf8(bytes); }
  } wipe{bytes};
  bytes_.assign(bytes.begin(), bytes.end());
}

WipedString& WipedString::operator=(const WipedString& other) {
  if (this != &other) {
    clear();
    bytes_ = other.bytes_;
  }
  return *this;
}

WipedString& WipedString::append(std::string_view bytes) {
  if (bytes.empty()) return *this;
  if (bytes.data() >= bytes_.data() && bytes.data() < bytes_.data() + bytes_.size()) {
    // Its own bytes: copied before growing gives their storage back.
    const WipedString copy(bytes);
    bytes_.insert(bytes_.end(), copy.bytes_.begin(), copy.bytes_.end());
  } else {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  return *this;
}

void WipedString::resize(std::size_t size, char c) {
  if (size < bytes_.size()) wipeBytes(bytes_.data() + size, bytes_.size() - size);
  bytes_.resize(size, c);
}

char* WipedString::emptyBytes() noexcept {
  static char none[1] = {};
  return none;
}

WipedText::WipedText(icu::UnicodeString&& text) noexcept : text_(std::move(text)) { wipeText(text); }

WipedText::WipedText(WipedText&& other) noexcept : text_(std::move(other.text_)) { wipeText(other.text_); }

WipedText& WipedText::operator=(WipedText&& other) noexcept {
  if (this != &other) other.moveInto(text_);
  return *this;
}

void WipedText::reserve(int32_t units) {
  if (units <= text_.getCapacity() && !text_.isBogus()) return;
  icu::UnicodeString bigger;
  char16_t* room = bigger.getBuffer(units);
  if (room == nullptr) {
    // No memory: the text is lost, as ICU loses a text it cannot grow, but
    // wiped.
    wipeText(text_);
    text_.setToBogus();
    return;
  }
  const int32_t length = text_.length();
  text_.extract(0, length, room);
  bigger.releaseBuffer(length);
  assignWiping(text_, std::move(bigger));
}

void WipedText::makeRoom(int32_t units) {
  const int32_t capacity = text_.getCapacity();
  if (units <= capacity) return;
  // Doubling keeps a text grown unit by unit from being copied at each unit.
  reserve(capacity < INT32_MAX / 2 ? std::max(units, 2 * capacity) : units);
}

WipedText& WipedText::append(UChar32 c) {
  makeRoom(text_.length() + U16_LENGTH(c));
  text_.append(c);
  return *this;
}

WipedText& WipedText::append(const icu::UnicodeString& units) {
  replace(text_.length(), 0, units);
  return *this;
}

void WipedText::insert(int32_t at, char16_t unit) {
  makeRoom(text_.length() + 1);
  text_.insert(at, unit);
}

void WipedText::remove(int32_t start, int32_t length) { text_.remove(start, length); }

void WipedText::replace(int32_t start, int32_t length, const icu::UnicodeString& units) {
  if (sharesUnits(text_, units)) {
    // ICU would copy overlapping units into a plain text of its own first.
    WipedText copy;
    copy.reserve(units.length());
    copy.text_.append(units);
    replace(start, length, copy.text_);
    return;
  }
  makeRoom(text_.length() - pinnedLength(text_.length(), start, length) + units.length());
  text_.replace(start, length, units);
}

icu::UnicodeString& WipedText::editableText(int32_t room) {
  makeRoom(text_.length() + room);
  return text_;
}

void WipedText::moveInto(icu::UnicodeString& destination) noexcept { assignWiping(destination, std::move(text_)); }

}  // namespace ns_string
