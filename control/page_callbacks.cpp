/*
 * Runs the page's callback scripts stored on the object: the Tab and Return scripts from key
 * events, and the focus-lost and focus-gained scripts from focus changes. Each script is evaluated
 * on the window object obtained from the host.
 */
#include "control/page_callbacks.h"

#include <cstring>
#include <string>

#include "control/editorplugin.h"
#include "plugin/host_services.h"

namespace veilfield {

namespace {

// Runs one script on the window object. The result variant starts void, and
// nothing is evaluated or released when the host gives no window object.
int runScript(const std::string& script, NPP instance) {
  if (script.empty()) return 0;
  // The host gets a pointer into this local copy, which lives until the evaluation returns.
  std::string copy = script;
  NPObject* window = nullptr;
  if (NPN_GetValue(instance, NPNVWindowNPObject, &window) != NPERR_NO_ERROR || window == nullptr) return 0;
  NPString text;
  text.UTF8Characters = copy.c_str();
  // The length is counted with strlen, so a script is cut at its first zero byte.
  text.UTF8Length = static_cast<uint32_t>(std::strlen(copy.c_str()));
  NPVariant result;
  // Presetting the result to void gives the release below a defined variant to work on.
  result.type = NPVariantType_Void;
  result.value.objectValue = nullptr;
  NPN_Evaluate(instance, window, &text, &result);
  NPN_ReleaseVariantValue(&result);
  // The window object obtained from NPN_GetValue is released here. The return value is 1 whatever
  // the evaluation did.
  NPN_ReleaseObject(window);
  return 1;
}

}  // namespace

int evaluatescript(NPObject* npobj, int key, NPP instance) {
  editorplugin* obj = asEditorPlugin(npobj);
  if (obj == nullptr) return 0;
  switch (key) {
    case 9: return runScript(obj->m_tabcallback, instance);
    case 13: return runScript(obj->m_returncallback, instance);
    default: return 0;
  }
}

int evaluatescriptfocus(NPObject* npobj, int kind, NPP instance) {
  editorplugin* obj = asEditorPlugin(npobj);
  if (obj == nullptr) return 0;
  switch (kind) {
    case 1: return runScript(obj->m_losefocuscallback, instance);
    case 2: return runScript(obj->m_havefocuscallback, instance);
    default: return 0;
  }
}

}  // namespace veilfield
