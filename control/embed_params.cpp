/*
 * Applies the embed element's parameters through a table that pairs each accepted name with a rule
 * and, for most rules, a pointer to the member it sets. parseembedparams takes the pairs in order,
 * uses the first table entry whose name is equal, and applyParam converts the value by that rule.
 */
#include "control/embed_params.h"

#include <cstring>
#include <string_view>

#include "control/edit_np_object.h"
#include "control/input6_pattern.h"
#include "control/variant_convert.h"

namespace veilfield {

namespace {

enum class Rule { Flag, Buffer, PatternBuffer, Number, Pattern, Text };

// Each entry sets at most one member pointer, the one its rule uses; Flag and Pattern use none.
struct EmbedParam {
  const char* name;
  Rule rule;
  SettingBuffer editorplugin::*buffer = nullptr;
  int32_t editorplugin::*number = nullptr;
  std::string editorplugin::*text = nullptr;
  PatternSetting editorplugin::*pattern = nullptr;
};

// In the order names are compared; the first equal name applies.
const EmbedParam kEmbedParams[] = {
    {"input0", Rule::Flag},
    {"input1", Rule::Buffer, &editorplugin::m_keymaterial},
    {.name = "input2", .rule = Rule::PatternBuffer, .pattern = &editorplugin::m_allowregex},
    {.name = "input3", .rule = Rule::PatternBuffer, .pattern = &editorplugin::m_checkregex},
    {"input4", Rule::Number, nullptr, &editorplugin::m_maxlength},
    {"input5", Rule::Number, nullptr, &editorplugin::m_certid},
    {"input6", Rule::Pattern},
    {"input7", Rule::Number, nullptr, &editorplugin::m_minlength},
    {"input10", Rule::Text, nullptr, nullptr, &editorplugin::m_rsacert},
    {"input11", Rule::Text, nullptr, nullptr, &editorplugin::m_rsakey},
    {"input12", Rule::Text, nullptr, nullptr, &editorplugin::m_auxtext},
    {"input13", Rule::Text, nullptr, nullptr, &editorplugin::m_sm2key},
    {"input14", Rule::Number, nullptr, &editorplugin::m_align},
    {"input15", Rule::Number, nullptr, &editorplugin::m_bgcolor},
    {"input16", Rule::Number, nullptr, &editorplugin::m_border},
    {"input17", Rule::Number, nullptr, &editorplugin::m_vcenter},
    {"tabcallback", Rule::Text, nullptr, nullptr, &editorplugin::m_tabcallback},
    {"losefocuscallback", Rule::Text, nullptr, nullptr, &editorplugin::m_losefocuscallback},
    {"havefocuscallback", Rule::Text, nullptr, nullptr, &editorplugin::m_havefocuscallback},
};

void applyParam(editorplugin& obj, const EmbedParam& param, const char* value) {
  // A null value reads as empty, so the rules below that test given.empty() treat null and ""
  // alike.
  std::string_view given = value ? std::string_view(value) : std::string_view();
  switch (param.rule) {
    case Rule::Flag:
      // A value whose decimalPrefix is non-zero sets input0 and zero clears it; an empty value
      // leaves it as it was.
      if (!given.empty()) obj.m_bplaintext = decimalPrefix(given) != 0;
      break;
    // Released whether or not a value is given.
    case Rule::Buffer:
      (obj.*param.buffer).assign(given);
      break;
    // Like input1, this is assigned even from an empty or null value.
    case Rule::PatternBuffer:
      (obj.*param.pattern).assign(given);
      break;
    case Rule::Number:
      if (!given.empty()) obj.*param.number = decimalPrefix(given);
      break;
    case Rule::Pattern:
      // Only a null value is skipped here: an empty one still reaches applyInput6, unlike the
      // other rules.
      if (value != nullptr) applyInput6(obj, given);
      break;
    case Rule::Text:
      // An empty value cannot clear a stored text or callback; the earlier one stays.
      if (!given.empty()) (obj.*param.text).assign(given);
      break;
  }
}

}  // namespace

void parseembedparams(NPObject* npobj, int16_t argc, char** argn, char** argv) {
  editorplugin* obj = asEditorPlugin(npobj);
  if (obj == nullptr || argc < 1 || argn == nullptr || argv == nullptr) return;
  try {
    for (int16_t i = 0; i < argc; ++i) {
      if (argn[i] == nullptr) continue;
      // Names without an entry, such as input8, input9 and returncallback, match nothing and are
      // skipped.
      for (const EmbedParam& param : kEmbedParams) {
        if (std::strcmp(argn[i], param.name) == 0) {
          applyParam(*obj, param, argv[i]);
          break;
        }
      }
    }
  } catch (...) {
    // Out of memory while copying a value: the remaining parameters are skipped.
  }
}

}  // namespace veilfield
