#pragma once

#include "npapi/npruntime.h"

namespace veilfield {

// editorNPGetPropertyFunctionPtr reads a setting back: true for every property
// name (a text that is unset leaves the result untouched), false otherwise.
bool editorNPGetPropertyFunctionPtr(NPObject* obj, NPIdentifier name, NPVariant* result);

// editorNPSetPropertyFunctionPtr stores a setting by the property's rules:
// true for every property name, also when the value's type is not accepted
// and nothing changes; false otherwise.
bool editorNPSetPropertyFunctionPtr(NPObject* obj, NPIdentifier name, const NPVariant* value);

}  // namespace veilfield
