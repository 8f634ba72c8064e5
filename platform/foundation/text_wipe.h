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

// assignWiping gives `text` the value `next`, wiping the storage of its old
// value first. An edit made in place leaves parts of the old value in the
// storage (removed units past the new end; the start of a text that outgrew
// its inline room); an edit made on a copy and assigned this way leaves none.
void assignWiping(icu::UnicodeString& text, icu::UnicodeString&& next);

}  // namespace ns_string
