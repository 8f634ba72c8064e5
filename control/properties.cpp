/*
 * Handles the page's property reads and writes. propertyIndexOf turns a name into an index; text,
 * style and pattern settings are found through the lookup helpers, and the rest go through a
 * switch. An unknown name returns false. A known name on an object that is not an editorplugin
 * returns true and does nothing. Writing a style setting re-applies it to the hosted field, and
 * each handler clears the vector registers on return.
 */
#include "control/properties.h"

#include "control/edit_np_object.h"
#include "control/field_styling.h"
#include "control/input6_pattern.h"
#include "control/variant_convert.h"
#include "cpu/vector_registers.h"
#include "plugin/host_services.h"

namespace veilfield {

namespace {

// kInput0 is 0, and each later name is one more.
enum PropertyIndex {
  kInput0, kInput1, kInput2, kInput3, kInput4, kInput5, kInput6, kInput7, kInput8, kInput9, kInput10,
  kInput11, kInput12, kInput13, kInput14, kInput15, kInput16, kInput17, kReturnCallback, kTabCallback,
  kLoseFocusCallback, kHaveFocusCallback,
};

// The plain text settings, by property index.
std::string* textSetting(editorplugin& obj, int index) {
  switch (index) {
    case kInput8: return &obj.m_rsablockkey;
    case kInput9: return &obj.m_rsablocktext;
    case kInput10: return &obj.m_rsacert;
    case kInput11: return &obj.m_rsakey;
    case kInput12: return &obj.m_auxtext;
    case kInput13: return &obj.m_sm2key;
    case kReturnCallback: return &obj.m_returncallback;
    case kTabCallback: return &obj.m_tabcallback;
    case kLoseFocusCallback: return &obj.m_losefocuscallback;
    case kHaveFocusCallback: return &obj.m_havefocuscallback;
    default: return nullptr;
  }
}

// The style settings input14..input17, which take int32 or double.
int32_t* styleSetting(editorplugin& obj, int index) {
  switch (index) {
    case kInput14: return &obj.m_align;
    case kInput15: return &obj.m_bgcolor;
    case kInput16: return &obj.m_border;
    case kInput17: return &obj.m_vcenter;
    default: return nullptr;
  }
}

// The two patterns, input2 and input3.
PatternSetting* patternSetting(editorplugin& obj, int index) {
  switch (index) {
    case kInput2: return &obj.m_allowregex;
    case kInput3: return &obj.m_checkregex;
    default: return nullptr;
  }
}

// input17 replaces the cell and then re-applies border and colour. input14 has no case here, so
// alignment takes effect only at the next cell replacement.
void restyleAfter(editorplugin& obj, int index) {
  switch (index) {
    case kInput15: settextfiledbgc(&obj); break;
    case kInput16: settextfiledboard(&obj); break;
    case kInput17:
      settextfiledvacell(&obj);
      settextfiledboard(&obj);
      settextfiledbgc(&obj);
      break;
    default: break;
  }
}

}  // namespace

bool editorNPGetPropertyFunctionPtr(NPObject* npobj, NPIdentifier name, NPVariant* result) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  int index = propertyIndexOf(name);
  if (index < 0) return false;
  editorplugin* obj = asEditorPlugin(npobj);
  if (obj == nullptr) return true;
  if (index == kInput1) {
    // input1 reads back the stored key material bytes.
    setStringResult(result, obj->m_keymaterial.view());
  } else if (PatternSetting* pattern = patternSetting(*obj, index)) {
    setStringResult(result, pattern->view());
  } else if (std::string* text = textSetting(*obj, index)) {
    setStringResult(result, *text);
  } else if (int32_t* style = styleSetting(*obj, index)) {
    setInt32Result(result, *style);
  } else {
    switch (index) {
      case kInput0: setInt32Result(result, obj->m_bplaintext ? 1 : 0); break;
      case kInput4: setInt32Result(result, obj->m_maxlength); break;
      case kInput5: setInt32Result(result, obj->m_certid); break;
      case kInput7: setInt32Result(result, obj->m_minlength); break;
      // input6 is write-only: it rewrites input2 and input3 and stores nothing of its own.
      default: break;  // input6 has no value to read
    }
  }
  return true;
}

bool editorNPSetPropertyFunctionPtr(NPObject* npobj, NPIdentifier name, const NPVariant* value) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  int index = propertyIndexOf(name);
  if (index < 0) return false;
  editorplugin* obj = asEditorPlugin(npobj);
  if (obj == nullptr) return true;
  try {
    // The value is converted in every form it allows, and each property uses only the forms it
    // needs.
    std::optional<int32_t> i = int32Of(value);
    std::optional<double> d = doubleOf(value);
    std::optional<std::string_view> s = bytesOf(value);
    if (std::string* text = textSetting(*obj, index)) {
      // A value that is not a string leaves the text unchanged. A copy that throws is caught
      // below.
      if (s) text->assign(*s);
      return true;
    }
    if (int32_t* style = styleSetting(*obj, index)) {
      // The int form is preferred over the double; a value with neither changes nothing and does
      // not restyle the field.
      if (!i && !d) return true;
      *style = i ? positiveOrZero(*i) : positiveOrZero(*d);
      restyleAfter(*obj, index);
      return true;
    }
    switch (index) {
      case kInput0:
        if (i) obj->m_bplaintext = *i != 0;
        break;
      case kInput1:
        if (s) obj->m_keymaterial.assign(*s);
        break;
      case kInput2:
      case kInput3: {
        PatternSetting* pattern = patternSetting(*obj, index);
        // Only the first value is taken; while a pattern is set, later writes are ignored. input6
        // is the only write that replaces them.
        if (s && !pattern->isSet()) pattern->assign(*s);
        break;
      }
      case kInput4:
        // Values below 1 become 0: -3 gives 0, and 20 stays 20.
        if (i) obj->m_maxlength = *i < 1 ? 0 : *i;
        break;
      case kInput5:
        if (i) obj->m_certid = *i;
        // When the value converts to both forms, the string's decimal prefix is stored last and
        // wins.
        if (s) obj->m_certid = decimalPrefix(*s);
        break;
      case kInput6:
        // applyInput6 ignores values whose length is not 4.
        if (s) applyInput6(*obj, *s);
        break;
      case kInput7:
        // A negative minimum becomes 0.
        if (i) obj->m_minlength = *i < 0 ? 0 : *i;
        break;
      default: break;
    }
  } catch (...) {
    // Out of memory while copying a text: the setting keeps what it could.
  }
  // Every known name answers true, even when nothing was stored.
  return true;
}

}  // namespace veilfield
