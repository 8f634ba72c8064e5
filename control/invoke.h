#pragma once

#include "npapi/npruntime.h"

namespace veilfield {

// editorNPObjectInvoke runs the page's method call: true for every method
// name (with or without a result), false for any other name, which leaves the
// result untouched.
bool editorNPObjectInvoke(NPObject* obj, NPIdentifier name, const NPVariant* args, uint32_t argCount,
                          NPVariant* result);

}  // namespace veilfield
