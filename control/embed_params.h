#pragma once

#include <cstdint>

#include "npapi/npruntime.h"

namespace veilfield {

// parseembedparams applies the embed element's name/value pairs to the object,
// in the order given, so a later parameter overrides an earlier one. Names are
// compared exactly; unknown names and null names are skipped. Numbers are read
// as decimal prefixes; no clamps apply.
void parseembedparams(NPObject* obj, int16_t argc, char** argn, char** argv);

}  // namespace veilfield
