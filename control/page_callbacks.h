// The page's callback scripts, run on the page's window object.
#pragma once

#include "npapi/npapi.h"
#include "npapi/npruntime.h"

namespace veilfield {

// evaluatescript runs the Tab (key 9) or Return (key 13) script. Returns 1
// when a script was handed to the host, else 0 (other keys, empty script, no
// window object).
int evaluatescript(NPObject* obj, int key, NPP instance);

// evaluatescriptfocus runs the focus-lost (kind 1) or focus-gained (kind 2)
// script; the result as for evaluatescript.
int evaluatescriptfocus(NPObject* obj, int kind, NPP instance);

}  // namespace veilfield
