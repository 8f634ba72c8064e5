// Wiping a text that held what the user typed, so that the memory it leaves
// behind, or keeps for a later value, holds nothing of it.
#pragma once

#include <unicode/unistr.h>

namespace ns_string {

// wipeText overwrites with zeros the storage `text` uses (on the heap or
// inline in the object, including inline room that still holds the start of
// a text that later moved to the heap), gives back its heap storage and
// leaves it empty. Storage shared with copies of the text is not touched:
// those copies keep their value.
void wipeText(icu::UnicodeString& text);

}  // namespace ns_string
