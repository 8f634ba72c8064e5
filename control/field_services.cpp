#include "control/field_services.h"

#include <string>

#include "control/editorplugin.h"
#include "control/passlevel.h"
#include "coregraphics/glyph_images.h"
#include "foundation/ns_string.h"
#include "foundation/regex_match.h"
#include "foundation/text_wipe.h"
#include "plugin/instance_record.h"
#include "plugin/invalidatewindow.h"

namespace veilfield {

void clearpo(NPP instance) {
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr) return;
  ns_string::wipeText(record->typedText);
  glyph_images::forget();  // a shown text left images of its characters
  record->caretIndex = 0;
  invalidatewindow(instance);
}

int ischarallowed(NPP instance, char c) {
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr) return 0;
  editorplugin* obj = asEditorPlugin(record->scriptObject);
  if (obj == nullptr) return 0;
  if (!obj->m_allowregex.isSet()) return 1;
  const CompiledPattern* pattern = obj->m_allowregex.compiledFromUTF8();
  if (pattern == nullptr) return 0;
  ns_string::WipedText candidate;  // a typed character
  candidate.append(static_cast<UChar32>(static_cast<unsigned char>(c)));
  // Only a finished match admits the character: no match, an invalid pattern
  // and a match that ran out (or a pattern too long to compile) all refuse it.
  return doesMatchRegStringExp(candidate.text(), *pattern) == RegexMatchResult::Match ? 1 : 0;
}

void updatepasslevel(NPObject* npobj, std::string_view text) {
  editorplugin* obj = asEditorPlugin(npobj);
  if (obj == nullptr) return;
  int simple = 1;
  setInt32(obj->m_passlevel, passlevel(text, &simple));
  setInt32(obj->m_passlevelex, passlevelex(text));
  setInt32(obj->m_simplepass, simple);
}

void updatepasslevel(NPObject* npobj, const icu::UnicodeString& text) {
  const ns_string::WipedString utf8(ns_string::utf8UpToFirstZero(text));
  updatepasslevel(npobj, utf8.view());
}

}  // namespace veilfield
