#include "npapi/npfunctions.h"

#define VEIL_EXPORT __attribute__((visibility("default")))

extern "C" VEIL_EXPORT NPError NP_Initialize(NPNetscapeFuncs*) { return NPERR_NO_ERROR; }
extern "C" VEIL_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs*) { return NPERR_NO_ERROR; }
extern "C" VEIL_EXPORT NPError NP_Shutdown() { return NPERR_NO_ERROR; }
