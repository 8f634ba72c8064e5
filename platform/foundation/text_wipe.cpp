#include "foundation/text_wipe.h"

#include <string.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace ns_string {

namespace {

// Zeroes the storage the text writes into, its whole capacity. A text whose
// storage is shared first gets a private copy, which is what gets zeroed.
void zeroStorage(icu::UnicodeString& text) {
  char16_t* units = text.getBuffer(-1);
  if (units == nullptr) return;  // a bogus text, or no memory for a private copy
  explicit_bzero(units, static_cast<std::size_t>(text.getCapacity()) * sizeof(char16_t));
  text.releaseBuffer(0);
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
  text = std::move(next);  // takes the inline units in use or the heap storage; the rest stays zero
}

void wipeText(std::string& text) {
  text.resize(text.capacity());  // within the capacity: no new storage
  explicit_bzero(text.data(), text.size());
  text.clear();
}

WipedString::WipedString(std::string_view bytes) : bytes_(bytes) {}

WipedString::WipedString(std::size_t count, char c) : bytes_(count, c) {}

WipedString::WipedString(std::string&& bytes) noexcept : bytes_(std::move(bytes)) { wipeText(bytes); }

WipedString::WipedString(const WipedString& other) : bytes_(other.bytes_) {}

WipedString::WipedString(WipedString&& other) noexcept : bytes_(std::move(other.bytes_)) {
  wipeText(other.bytes_);
}

WipedString& WipedString::operator=(const WipedString& other) {
  if (this != &other) {
    wipeText(bytes_);
    bytes_ = other.bytes_;  // storage too small for it is given back wiped
  }
  return *this;
}

WipedString& WipedString::operator=(WipedString&& other) noexcept {
  if (this != &other) {
    wipeText(bytes_);
    bytes_ = std::move(other.bytes_);
    wipeText(other.bytes_);
  }
  return *this;
}

void WipedString::reserve(std::size_t capacity) {
  if (capacity <= bytes_.capacity()) return;
  std::string grown;
  grown.reserve(capacity);
  grown.append(bytes_);
  wipeText(bytes_);
  bytes_ = std::move(grown);
}

void WipedString::makeRoom(std::size_t extra) {
  if (extra > bytes_.max_size() - bytes_.size()) throw std::length_error("WipedString");
  const std::size_t needed = bytes_.size() + extra;
  if (needed <= bytes_.capacity()) return;
  reserve(std::max(needed, 2 * bytes_.capacity()));
}

WipedString& WipedString::append(std::string_view bytes) {
  // Bytes of this very string would move with its storage: take a copy first.
  if (!bytes.empty() && std::less_equal<>()(bytes_.data(), bytes.data()) &&
      std::less<>()(bytes.data(), bytes_.data() + bytes_.size())) {
    const WipedString copy(bytes);
    return append(copy.view());
  }
  makeRoom(bytes.size());
  bytes_.append(bytes);
  return *this;
}

WipedString& WipedString::append(std::size_t count, char c) {
  makeRoom(count);
  bytes_.append(count, c);
  return *this;
}

void WipedString::resize(std::size_t size, char c) {
  if (size <= bytes_.size()) {
    explicit_bzero(bytes_.data() + size, bytes_.size() - size);
    bytes_.resize(size);
    return;
  }
  makeRoom(size - bytes_.size());
  bytes_.resize(size, c);
}

}  // namespace ns_string
