// Steps shared by the output methods: reading the typed text, the output-time
// pattern check and the session-key wrapping. Results go back to the page
// through variant_convert.h.
#pragma once

#include <unicode/unistr.h>

#include <optional>
#include <string>
#include <string_view>

#include "control/editorplugin.h"
#include "foundation/text_wipe.h"
#include "foundation/regex_match.h"

namespace veilfield {

// The typed text of the moment: the hosted field's string, else the record's
// text, else empty.
ns_string::WipedText readTypedText(const editorplugin& obj);
// The length of that text in UTF-16 units, read without a copy of it.
int32_t typedTextLength(const editorplugin& obj);

// The output-time check against input3, with its outcome: nullopt when input3
// is unset (m_mismatch untouched); Match sets m_mismatch to 0; NoMatch and
// LimitReached (a compile or match that was late, or a pattern or text over
// its length limit) set it to 1; InvalidPattern leaves it as it was. The
// method goes on when letsTextThrough(outcome).
std::optional<RegexMatchResult> runOutputCheck(editorplugin& obj, const icu::UnicodeString& text);

// The output-time check against input3. Answers true when the method may go
// on: input3 unset, or letsTextThrough the check's outcome.
bool passesOutputCheck(editorplugin& obj, const icu::UnicodeString& text);

// The common opening of the text outputs: reads the text, ends when it is
// empty, and runs the output-time check when `check` is true. nullopt: no
// result.
std::optional<ns_string::WipedText> checkedTypedText(editorplugin& obj, bool check);

// checkedTypedText as UTF-8 bytes (up to the first zero byte), wiped when
// they go.
std::optional<ns_string::WipedString> textForOutput(editorplugin& obj, bool check);

// The session-key wrapping of `data` under the object's input1, as every
// wrapped output hands it back: base64 text, empty only when memory runs out.
std::string wrapUnderSessionKey(const editorplugin& obj, std::string_view data);

}  // namespace veilfield
