#include "plugin/host_services.h"

#include <cstddef>

namespace veilfield {

NPNetscapeFuncs* browser = nullptr;

bool hostOffers(std::size_t offset, std::size_t width, bool slotSet) {
  return browser != nullptr && slotSet && static_cast<std::size_t>(browser->size) >= offset + width;
}

const char* NPN_UserAgent(NPP instance) {
  return VEIL_HOST_OFFERS(uagent) ? browser->uagent(instance) : nullptr;
}

NPError NPN_GetValue(NPP instance, NPNVariable variable, void* value) {
  return VEIL_HOST_OFFERS(getvalue) ? browser->getvalue(instance, variable, value) : NPERR_GENERIC_ERROR;
}

NPError NPN_SetValue(NPP instance, NPPVariable variable, void* value) {
  return VEIL_HOST_OFFERS(setvalue) ? browser->setvalue(instance, variable, value) : NPERR_GENERIC_ERROR;
}

void NPN_GetStringIdentifiers(const NPUTF8** names, int32_t count, NPIdentifier* identifiers) {
  if (VEIL_HOST_OFFERS(getstringidentifiers)) browser->getstringidentifiers(names, count, identifiers);
}

NPObject* NPN_CreateObject(NPP npp, NPClass* aClass) {
  return VEIL_HOST_OFFERS(createobject) ? browser->createobject(npp, aClass) : nullptr;
}

NPObject* NPN_RetainObject(NPObject* obj) {
  return (obj != nullptr && VEIL_HOST_OFFERS(retainobject)) ? browser->retainobject(obj) : obj;
}

void NPN_ReleaseObject(NPObject* obj) {
  if (obj != nullptr && VEIL_HOST_OFFERS(releaseobject)) browser->releaseobject(obj);
}

bool NPN_Evaluate(NPP npp, NPObject* obj, NPString* script, NPVariant* result) {
  return VEIL_HOST_OFFERS(evaluate) ? browser->evaluate(npp, obj, script, result) : false;
}

void NPN_ReleaseVariantValue(NPVariant* variant) {
  if (variant != nullptr && VEIL_HOST_OFFERS(releasevariantvalue)) browser->releasevariantvalue(variant);
}

void NPN_InvalidateRect(NPP instance, NPRect* rect) {
  if (VEIL_HOST_OFFERS(invalidaterect)) browser->invalidaterect(instance, rect);
}

void NPN_ForceRedraw(NPP instance) {
  if (VEIL_HOST_OFFERS(forceredraw)) browser->forceredraw(instance);
}

uint32_t NPN_ScheduleTimer(NPP instance, uint32_t interval, NPBool repeat,
                           void (*timerFunc)(NPP npp, uint32_t timerID)) {
  return VEIL_HOST_OFFERS(scheduletimer) ? browser->scheduletimer(instance, interval, repeat, timerFunc) : 0;
}

void NPN_UnscheduleTimer(NPP instance, uint32_t timerID) {
  if (VEIL_HOST_OFFERS(unscheduletimer)) browser->unscheduletimer(instance, timerID);
}

void* NPN_MemAlloc(uint32_t size) { return VEIL_HOST_OFFERS(memalloc) ? browser->memalloc(size) : nullptr; }

void NPN_MemFree(void* ptr) {
  if (ptr != nullptr && VEIL_HOST_OFFERS(memfree)) browser->memfree(ptr);
}

}  // namespace veilfield
