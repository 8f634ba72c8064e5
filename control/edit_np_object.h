// The class of the scriptable object and the small interface the plug-in side
// calls on it.
#pragma once

#include <cstdint>
#include <string>

#include "control/editorplugin.h"
#include "npapi/npruntime.h"

namespace veilfield {

constexpr int kMethodCount = 23;
constexpr int kPropertyCount = 22;

extern NPClass editNPClass;
extern const NPUTF8* methodIdentifierNames[kMethodCount];
extern const NPUTF8* propertyIdentifiersNames[kPropertyCount];
extern NPIdentifier methodIdentifiers[kMethodCount];
extern NPIdentifier propertyIdentifiers[kPropertyCount];
extern bool identifiersInitialized;

NPObject* editorNPObjectAllocate(NPP npp, NPClass* aClass);
void editorNPObjectDeallocate(NPObject* obj);
bool editorNPObjectHasMethod(NPObject* obj, NPIdentifier name);
bool editorNPHasPropertyFunctionPtr(NPObject* obj, NPIdentifier name);

// initializeIdentifiers resolves both name tables into host identifiers, once
// per process.
void initializeIdentifiers();

// Index of the identifier in the method or property table, or -1.
int methodIndexOf(NPIdentifier name);
int propertyIndexOf(NPIdentifier name);

// createEditNPObject makes the object of an instance through the host and
// returns it with one reference for the caller, or null when the host made
// none. Kind 0 binds it to the text field `target` (retained), kind 1 to the
// instance record `target`; other kinds bind nothing.
NPObject* createEditNPObject(NPP npp, void* target, int kind);

// Detaches the object from its field and record, so that calls the page makes
// after the instance is gone find no text source. Safe on null and on objects
// that are not ours.
void detachEditNPObject(NPObject* obj);

int isplaintext(NPObject* obj);  // 1 when input0 is set
int32_t Cursor(NPObject* obj);   // input14: 0 centres the text
int32_t getmaxlength(NPObject* obj);
void settextfiled(NPObject* obj, NSTextField* field);  // binds the field without a reference

// appendString appends "|" to a non-empty dst, then src.
void appendString(std::string& dst, const std::string& src);

// Free-function form of clearing: empties the hosted field only.
NPObject* clear(NPObject* obj);

}  // namespace veilfield
