#include "foundation/text_wipe.h"

#include <string.h>

#include <cstddef>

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

}  // namespace ns_string
