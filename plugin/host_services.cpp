/*
 * Forwards each browser service call to the host's function table held in browser. Every wrapper
 * first clears the vector registers through leaveToHost, then asks VEIL_HOST_OFFERS whether its
 * slot is offered. When the slot is not offered, it skips the host and answers the failure value
 * noted in the header. Retain, release, variant release and free also skip the host for a null
 * argument.
 */
#include "plugin/host_services.h"

#include <cstddef>

#include "cpu/vector_registers.h"

namespace veilfield {

// Stays null until NP_Initialize stores the host's table. While it is null, every hostOffers
// answer is false and no call reaches the host.
NPNetscapeFuncs* browser = nullptr;

namespace {

// Control passes to the host with every call to it, as it does when an entry
// point returns: the vector registers, which may still hold what the user
// typed, are cleared first (cpu/vector_registers.h says why).
void leaveToHost() { cpu::clearVectorRegisters(); }

}  // namespace

// A slot counts only when the table's declared size reaches the slot's last byte, so a shorter
// table is never read past its end. Example: a slot at offset 40 and 8 bytes wide needs a size of
// at least 48.
bool hostOffers(std::size_t offset, std::size_t width, bool slotSet) {
  return browser != nullptr && slotSet && static_cast<std::size_t>(browser->size) >= offset + width;
}

const char* NPN_UserAgent(NPP instance) {
  leaveToHost();
  return VEIL_HOST_OFFERS(uagent) ? browser->uagent(instance) : nullptr;
}

NPError NPN_GetValue(NPP instance, NPNVariable variable, void* value) {
  leaveToHost();
  return VEIL_HOST_OFFERS(getvalue) ? browser->getvalue(instance, variable, value) : NPERR_GENERIC_ERROR;
}

NPError NPN_SetValue(NPP instance, NPPVariable variable, void* value) {
  leaveToHost();
  return VEIL_HOST_OFFERS(setvalue) ? browser->setvalue(instance, variable, value) : NPERR_GENERIC_ERROR;
}

void NPN_GetStringIdentifiers(const NPUTF8** names, int32_t count, NPIdentifier* identifiers) {
  leaveToHost();
  if (VEIL_HOST_OFFERS(getstringidentifiers)) browser->getstringidentifiers(names, count, identifiers);
}

NPObject* NPN_CreateObject(NPP npp, NPClass* aClass) {
  leaveToHost();
  return VEIL_HOST_OFFERS(createobject) ? browser->createobject(npp, aClass) : nullptr;
}

NPObject* NPN_RetainObject(NPObject* obj) {
  leaveToHost();
  // A null object, or a host without a retain slot, gets the same pointer back unretained.
  return (obj != nullptr && VEIL_HOST_OFFERS(retainobject)) ? browser->retainobject(obj) : obj;
}

void NPN_ReleaseObject(NPObject* obj) {
  leaveToHost();
  if (obj != nullptr && VEIL_HOST_OFFERS(releaseobject)) browser->releaseobject(obj);
}

bool NPN_Evaluate(NPP npp, NPObject* obj, NPString* script, NPVariant* result) {
  leaveToHost();
  return VEIL_HOST_OFFERS(evaluate) ? browser->evaluate(npp, obj, script, result) : false;
}

void NPN_ReleaseVariantValue(NPVariant* variant) {
  leaveToHost();
  if (variant != nullptr && VEIL_HOST_OFFERS(releasevariantvalue)) browser->releasevariantvalue(variant);
}

void NPN_InvalidateRect(NPP instance, NPRect* rect) {
  leaveToHost();
  if (VEIL_HOST_OFFERS(invalidaterect)) browser->invalidaterect(instance, rect);
}

void NPN_ForceRedraw(NPP instance) {
  leaveToHost();
  if (VEIL_HOST_OFFERS(forceredraw)) browser->forceredraw(instance);
}

// A failed or unoffered schedule answers 0, the same value the record's blinkTimer uses for no
// running timer.
uint32_t NPN_ScheduleTimer(NPP instance, uint32_t interval, NPBool repeat,
                           void (*timerFunc)(NPP npp, uint32_t timerID)) {
  leaveToHost();
  return VEIL_HOST_OFFERS(scheduletimer) ? browser->scheduletimer(instance, interval, repeat, timerFunc) : 0;
}

void NPN_UnscheduleTimer(NPP instance, uint32_t timerID) {
  leaveToHost();
  if (VEIL_HOST_OFFERS(unscheduletimer)) browser->unscheduletimer(instance, timerID);
}

// The null answer covers both an unoffered slot and the host's own allocation failure, so callers
// cannot tell the two apart.
void* NPN_MemAlloc(uint32_t size) {
  leaveToHost();
  return VEIL_HOST_OFFERS(memalloc) ? browser->memalloc(size) : nullptr;
}

void NPN_MemFree(void* ptr) {
  leaveToHost();
  if (ptr != nullptr && VEIL_HOST_OFFERS(memfree)) browser->memfree(ptr);
}

}  // namespace veilfield
