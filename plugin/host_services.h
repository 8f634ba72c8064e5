// The browser's services as the plug-in calls them. Every call goes through the
// table kept by NP_Initialize and is made only when the host offers it: the
// table is present, its declared size covers the slot and the slot is set.
// A call the host does not offer does nothing and answers its failure value.
#pragma once

#include <cstddef>

#include "npapi/npfunctions.h"

namespace veilfield {

// The host's function table, kept for the life of the loaded plug-in.
extern NPNetscapeFuncs* browser;

// True when the host table offers the given slot (see above).
#define VEIL_HOST_OFFERS(slot) \
  ::veilfield::hostOffers(offsetof(NPNetscapeFuncs, slot), sizeof(NPNetscapeFuncs::slot), \
                          ::veilfield::browser ? ::veilfield::browser->slot != nullptr : false)
bool hostOffers(std::size_t offset, std::size_t width, bool slotSet);

const char* NPN_UserAgent(NPP instance);                              // null when not offered
NPError NPN_GetValue(NPP instance, NPNVariable variable, void* value);  // 1 when not offered
NPError NPN_SetValue(NPP instance, NPPVariable variable, void* value);  // 1 when not offered
void NPN_GetStringIdentifiers(const NPUTF8** names, int32_t count, NPIdentifier* identifiers);
NPObject* NPN_CreateObject(NPP npp, NPClass* aClass);  // null when not offered or failed
NPObject* NPN_RetainObject(NPObject* obj);
void NPN_ReleaseObject(NPObject* obj);
bool NPN_Evaluate(NPP npp, NPObject* obj, NPString* script, NPVariant* result);
void NPN_ReleaseVariantValue(NPVariant* variant);
void NPN_InvalidateRect(NPP instance, NPRect* rect);
void NPN_ForceRedraw(NPP instance);
uint32_t NPN_ScheduleTimer(NPP instance, uint32_t interval, NPBool repeat,
                           void (*timerFunc)(NPP npp, uint32_t timerID));  // 0 when not offered
void NPN_UnscheduleTimer(NPP instance, uint32_t timerID);
void* NPN_MemAlloc(uint32_t size);  // null when not offered or out of memory
void NPN_MemFree(void* ptr);

}  // namespace veilfield
