// Services of the scriptable object for the self-drawn field.
#pragma once

#include <unicode/unistr.h>

#include <string_view>

#include "npapi/npapi.h"
#include "npapi/npruntime.h"

namespace veilfield {

// clearpo empties the instance's typed text, wiping its storage, puts the
// caret at 0 and redraws the whole area. Nothing without a record.
void clearpo(NPP instance);

// ischarallowed answers 1 when the one character may be typed: no allowed-text
// pattern is set, or the character alone matches it as a whole. 0 without a
// record or object, for a pattern that is not valid UTF-8 or is invalid.
int ischarallowed(NPP instance, char c);

// updatepasslevel stores the strength values of the text (UTF-8) in the object.
void updatepasslevel(NPObject* obj, std::string_view text);

// The same for the text as the field holds it, scored as its UTF-8 form up to
// the first zero; that form is wiped once scored.
void updatepasslevel(NPObject* obj, const icu::UnicodeString& text);

}  // namespace veilfield
