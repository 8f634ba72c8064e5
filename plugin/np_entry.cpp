// The three entry points the host finds by name in the loaded library.
#include "cpu/vector_registers.h"
#include "npapi/npfunctions.h"
#include "plugin/host_services.h"
#include "plugin/npp_functions.h"
#include "plugin/user_agent.h"

// Gives the entry points default visibility so the host can find them by name in the library even
// when symbols are otherwise hidden.
#define VEIL_EXPORT __attribute__((visibility("default")))

// Only stores the host table. Every later host call checks it through VEIL_HOST_OFFERS, so a null
// table leaves all services unoffered.
extern "C" VEIL_EXPORT NPError NP_Initialize(NPNetscapeFuncs* browserFuncs) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  veilfield::browser = browserFuncs;
  return NPERR_NO_ERROR;
}

extern "C" VEIL_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  if (pluginFuncs == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  using namespace veilfield;
  // The table's size field is set to this plug-in's own table size, telling the host how much of
  // the table is filled.
  pluginFuncs->size = sizeof(NPPluginFuncs);
  pluginFuncs->version = 11;
  pluginFuncs->newp = NPP_New;
  pluginFuncs->destroy = NPP_Destroy;
  pluginFuncs->setwindow = NPP_SetWindow;
  pluginFuncs->newstream = NPP_NewStream;
  pluginFuncs->destroystream = NPP_DestroyStream;
  pluginFuncs->asfile = NPP_StreamAsFile;
  pluginFuncs->writeready = NPP_WriteReady;
  pluginFuncs->write = NPP_Write;
  pluginFuncs->print = NPP_Print;
  pluginFuncs->event = NPP_HandleEvent;
  pluginFuncs->urlnotify = NPP_URLNotify;
  pluginFuncs->getvalue = NPP_GetValue;
  pluginFuncs->setvalue = NPP_SetValue;
  return NPERR_NO_ERROR;
}

// Frees the kept user-agent string as the library is unloaded; like every entry point, it clears
// the vector registers on return.
extern "C" VEIL_EXPORT NPError NP_Shutdown() {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  veilfield::releaseBrowserUAString();
  return NPERR_NO_ERROR;
}
