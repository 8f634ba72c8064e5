/*
 * Vets each edit of the hosted field: setInstance binds the scriptable object and copies its
 * length limit, then isPartialStringValid checks each proposed text against that limit and the
 * object's pattern before passing it to updatepasslevel.
 */
#include "plugin/views/custom_text_field_formatter.h"

#include "control/edit_np_object.h"
#include "control/field_services.h"
#include "control/pattern_setting.h"
#include "foundation/regex_match.h"

namespace veilfield {

void CustomTextFieldFormatter::setInstance(NPObject* obj) {
  editorplugin* plugin = asEditorPlugin(obj);
  if (plugin == nullptr) return;
  m_editobject = obj;
  // The limit is copied once here, so a later change to m_maxlength is not seen until setInstance
  // runs again.
  setMaximumLength(plugin->m_maxlength);
}

std::optional<icu::UnicodeString> CustomTextFieldFormatter::stringForObjectValue(const ObjectValue& value) {
  return value;
}

bool CustomTextFieldFormatter::getObjectValue(ObjectValue* value, const icu::UnicodeString& string,
                                              icu::UnicodeString*) {
  if (value != nullptr) *value = string;
  return true;
}

bool CustomTextFieldFormatter::isPartialStringValid(icu::UnicodeString* partialString, NSRange*,
                                                    const icu::UnicodeString&, NSRange, icu::UnicodeString*) {
  if (partialString == nullptr) return false;
  const icu::UnicodeString& proposed = *partialString;
  // The limit is compared as an unsigned number, so a negative maximum
  // admits any length.
  const auto limit = static_cast<uint64_t>(static_cast<int64_t>(maxLength));
  // With maxLength 5, a proposal of six characters is refused; with -1 the limit becomes
  // 18446744073709551615.
  if (static_cast<uint64_t>(proposed.length()) > limit) return false;

  editorplugin* plugin = asEditorPlugin(m_editobject);
  // Without a bound editor object only the length is checked, and no strength values are written.
  if (plugin == nullptr) return true;
  if (const CompiledPattern* pattern = plugin->m_allowregex.compiledFromDefaultEncoding()) {
    // With no compiled pattern every text within the limit passes; otherwise letsTextThrough
    // decides from the match result.
    if (!letsTextThrough(doesMatchRegStringExp(proposed, *pattern))) return false;
  }
  // Strength values are written only after both checks have passed.
  updatepasslevel(m_editobject, proposed);
  return true;
}

std::optional<icu::UnicodeString> CustomTextFieldFormatter::attributedStringForObjectValue(const ObjectValue&,
                                                                                           const NSDictionary*) {
  return std::nullopt;
}

}  // namespace veilfield
