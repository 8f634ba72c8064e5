#include "foundation/text_wipe.h"

#include <string.h>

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

void wipeBytes(void* bytes, std::size_t size) noexcept {
  if (bytes != nullptr) explicit_bzero(bytes, size);
}

WipedString::WipedString(std::string_view bytes) : bytes_(bytes.data(), bytes.size()) {}

WipedString::WipedString(std::size_t count, char c) : bytes_(count, c) {}

WipedString::WipedString(std::string&& bytes) : bytes_(bytes.data(), bytes.size()) { wipeText(bytes); }

WipedString::WipedString(WipedString&& other) noexcept : bytes_(std::move(other.bytes_)) {
  other.clear();  // a value kept inside the object was copied, not taken
}

WipedString& WipedString::operator=(const WipedString& other) {
  if (this != &other) {
    clear();
    bytes_ = other.bytes_;
  }
  return *this;
}

WipedString& WipedString::operator=(WipedString&& other) noexcept {
  if (this != &other) {
    clear();
    bytes_ = std::move(other.bytes_);
    other.clear();
  }
  return *this;
}

void WipedString::resize(std::size_t size, char c) {
  if (size < bytes_.size()) wipeBytes(bytes_.data() + size, bytes_.size() - size);
  bytes_.resize(size, c);
}

void WipedString::clear() noexcept {
  wipeBytes(bytes_.data(), bytes_.capacity());
  bytes_.clear();
}

}  // namespace ns_string
