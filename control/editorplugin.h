// The page-facing scriptable object of one instance: the host's object header
// first, then the field or record it serves, the page's settings, the four
// callback scripts and the strength values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "control/pattern_setting.h"
#include "control/setting_buffer.h"
#include "npapi/npruntime.h"
#include "npapi/npapi.h"

class NSTextField;

namespace veilfield {

struct InstanceRecord;

struct editorplugin : NPObject {
  NSTextField* m_textfield = nullptr;  // the hosted field (Core Animation mode)
  bool m_textfieldRetained = false;    // the object holds a reference to m_textfield
  NPP m_npp = nullptr;
  InstanceRecord* m_record = nullptr;  // the instance's record (CoreGraphics mode)
  bool m_bplaintext = false;           // input0
  SettingBuffer m_keymaterial;   // input1; its length is m_keymaterial.length
  PatternSetting m_allowregex;   // input2, with its compiled pattern
  PatternSetting m_checkregex;   // input3, with its compiled pattern
  int32_t m_certid = 0;                // input5
  int32_t m_maxlength = 100;           // input4
  int32_t m_minlength = 0;             // input7
  int32_t m_align = 1;                 // input14
  int32_t m_bgcolor = 0xFFFFFF;        // input15
  int32_t m_border = 3;                // input16
  int32_t m_vcenter = 1;               // input17
  std::string m_returncallback;
  std::string m_tabcallback;
  std::string m_losefocuscallback;
  std::string m_havefocuscallback;
  std::string m_rsablockkey;   // input8
  std::string m_rsablocktext;  // input9
  std::string m_sm2key;        // input13
  std::string m_rsacert;       // input10
  std::string m_rsakey;        // input11
  std::string m_auxtext;       // input12
  NPVariant m_passlevel;       // class count, always int32
  NPVariant m_simplepass;      // simple-password flag, always int32
  NPVariant m_mismatch;        // 1 when the text failed input3 at the last check
  NPVariant m_passlevelex;     // class bitmask, always int32

  editorplugin();
  ~editorplugin();
  editorplugin(const editorplugin&) = delete;
  editorplugin& operator=(const editorplugin&) = delete;

  // Empties the field: the hosted field's string, or the record's text.
  void clear();
  // Sets every setting but the strings back to its default (input0 to true).
  editorplugin* resetdefaults();
  // Releases the three buffers.
  editorplugin* freebuffers();
};

// Stores an int32 value in one of the object's NPVariant fields.
inline void setInt32(NPVariant& v, int32_t value) {
  v.type = NPVariantType_Int32;
  v.value.intValue = value;
}

// The object behind an NPObject when it is one of ours; null otherwise.
editorplugin* asEditorPlugin(NPObject* obj);

}  // namespace veilfield
