/*
 * Defines the host-visible class of the scriptable object: two name tables resolved once into host
 * identifiers, a class record whose allocate and deallocate build and destroy an editorplugin, and
 * lookups from identifier to table index. createEditNPObject has the host build an object through
 * that class and binds it either to a text field, which it retains, or to an instance record.
 * Deallocation releases the field only while m_textfieldRetained is set, and detachEditNPObject
 * and settextfiled clear that flag.
 */
#include "control/edit_np_object.h"

#include <new>

#include "control/field_services.h"
#include "control/invoke.h"
#include "control/properties.h"
#include "control/text_field_access.h"
#include "cpu/vector_registers.h"
#include "plugin/host_services.h"
#include "plugin/instance_record.h"

namespace veilfield {

// methodIndexOf returns a position in this list: 0 to 21 are get_output1 to get_output22, and 22
// is ClearSeCtrl.
const NPUTF8* methodIdentifierNames[kMethodCount] = {
    "get_output1",  "get_output2",  "get_output3",  "get_output4",  "get_output5",  "get_output6",
    "get_output7",  "get_output8",  "get_output9",  "get_output10", "get_output11", "get_output12",
    "get_output13", "get_output14", "get_output15", "get_output16", "get_output17", "get_output18",
    "get_output19", "get_output20", "get_output21", "get_output22", "ClearSeCtrl",
};

// Property indexes follow this order too: input0 to input17 are 0 to 17, and the four callbacks
// are 18 to 21.
const NPUTF8* propertyIdentifiersNames[kPropertyCount] = {
    "input0",  "input1",  "input2",  "input3",  "input4",  "input5",         "input6",
    "input7",  "input8",  "input9",  "input10", "input11", "input12",        "input13",
    "input14", "input15", "input16", "input17", "returncallback", "tabcallback", "losefocuscallback",
    "havefocuscallback",
};

NPIdentifier methodIdentifiers[kMethodCount] = {};
NPIdentifier propertyIdentifiers[kPropertyCount] = {};
bool identifiersInitialized = false;

// The slots follow NPClass order, so the null entries leave invalidate, invokeDefault,
// removeProperty, enumerate and construct unset.
NPClass editNPClass = {
    NP_CLASS_STRUCT_VERSION,
    editorNPObjectAllocate,
    editorNPObjectDeallocate,
    nullptr,
    editorNPObjectHasMethod,
    editorNPObjectInvoke,
    nullptr,
    editorNPHasPropertyFunctionPtr,
    editorNPGetPropertyFunctionPtr,
    editorNPSetPropertyFunctionPtr,
    nullptr,
    nullptr,
    nullptr,
};

// The four NPVariant fields have no initializer of their own, so each gets its int32 type and
// starting value here.
editorplugin::editorplugin() {
  setInt32(m_passlevel, 0);
  setInt32(m_simplepass, 1);
  setInt32(m_mismatch, 0);
  setInt32(m_passlevelex, 0);
}

editorplugin::~editorplugin() = default;

void editorplugin::clear() {
  if (m_textfield != nullptr) clearTextFieldString(m_textfield);
  if (m_record != nullptr) clearpo(m_record->npp);
}

// input0 becomes true here, although a newly constructed object starts with it false; the strings
// and callback scripts are kept as they are.
editorplugin* editorplugin::resetdefaults() {
  m_bplaintext = true;
  m_maxlength = 100;
  m_minlength = 0;
  m_certid = 0;
  m_align = 1;
  m_bgcolor = 0xFFFFFF;
  m_border = 3;
  m_vcenter = 1;
  setInt32(m_passlevel, 0);
  setInt32(m_simplepass, 1);
  setInt32(m_mismatch, 0);
  setInt32(m_passlevelex, 0);
  // Marking the buffers unset without freeing them would lose them; they are
  // released instead, which leaves them unset all the same.
  freebuffers();
  return this;
}

editorplugin* editorplugin::freebuffers() {
  m_keymaterial.release();
  m_allowregex.release();
  m_checkregex.release();
  return this;
}

// The cast holds because allocation through editNPClass always yields an editorplugin; any other
// class, or null, gives null.
editorplugin* asEditorPlugin(NPObject* obj) {
  return (obj != nullptr && obj->_class == &editNPClass) ? static_cast<editorplugin*>(obj) : nullptr;
}

// Each table is resolved in order, so identifier i matches name i, and the flag is set only after
// both tables are filled.
void initializeIdentifiers() {
  if (identifiersInitialized) return;
  NPN_GetStringIdentifiers(methodIdentifierNames, kMethodCount, methodIdentifiers);
  NPN_GetStringIdentifiers(propertyIdentifiersNames, kPropertyCount, propertyIdentifiers);
  identifiersInitialized = true;
}

// Identifiers are resolved at the first allocation, before any lookup can need them; a failed
// allocation or any exception gives null instead of leaving this function.
NPObject* editorNPObjectAllocate(NPP, NPClass*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  try {
    initializeIdentifiers();
    return new (std::nothrow) editorplugin();
  } catch (...) {
    return nullptr;
  }
}

void editorNPObjectDeallocate(NPObject* obj) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  editorplugin* self = asEditorPlugin(obj);
  if (self == nullptr) return;
  if (self->m_textfieldRetained) releaseTextField(self->m_textfield);
  delete self;
}

namespace {

int indexIn(const NPIdentifier* table, int count, NPIdentifier name) {
  // The tables start as null identifiers, so without this check a null name would match index 0
  // before they are filled.
  if (!identifiersInitialized) return -1;
  for (int i = 0; i < count; ++i) {
    if (table[i] == name) return i;
  }
  return -1;
}

}  // namespace

int methodIndexOf(NPIdentifier name) { return indexIn(methodIdentifiers, kMethodCount, name); }
int propertyIndexOf(NPIdentifier name) { return indexIn(propertyIdentifiers, kPropertyCount, name); }

bool editorNPObjectHasMethod(NPObject*, NPIdentifier name) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  return methodIndexOf(name) >= 0;
}

bool editorNPHasPropertyFunctionPtr(NPObject*, NPIdentifier name) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  return propertyIndexOf(name) >= 0;
}

NPObject* createEditNPObject(NPP npp, void* target, int kind) {
  NPObject* obj = NPN_CreateObject(npp, &editNPClass);
  editorplugin* self = asEditorPlugin(obj);
  if (self == nullptr) return obj;
  if (kind == 0) {
    self->m_textfield = static_cast<NSTextField*>(target);
    if (self->m_textfield != nullptr) {
      retainTextField(self->m_textfield);
      self->m_textfieldRetained = true;
    }
    self->m_record = nullptr;
  } else if (kind == 1) {
    self->m_textfield = nullptr;
    self->m_record = static_cast<InstanceRecord*>(target);
  }
  self->m_npp = npp;
  return obj;
}

void detachEditNPObject(NPObject* obj) {
  editorplugin* self = asEditorPlugin(obj);
  if (self == nullptr) return;
  if (self->m_textfieldRetained) releaseTextField(self->m_textfield);
  // The flag is cleared after the release so that deallocation does not release the same field a
  // second time.
  self->m_textfieldRetained = false;
  self->m_textfield = nullptr;
  self->m_record = nullptr;
  self->m_npp = nullptr;
}

int isplaintext(NPObject* obj) {
  editorplugin* self = asEditorPlugin(obj);
  return (self != nullptr && self->m_bplaintext) ? 1 : 0;
}

int32_t Cursor(NPObject* obj) {
  editorplugin* self = asEditorPlugin(obj);
  return self ? self->m_align : 1;
}

int32_t getmaxlength(NPObject* obj) {
  editorplugin* self = asEditorPlugin(obj);
  return self ? self->m_maxlength : 0;
}

void settextfiled(NPObject* obj, NSTextField* field) {
  editorplugin* self = asEditorPlugin(obj);
  if (self == nullptr) return;
  if (self->m_textfieldRetained) releaseTextField(self->m_textfield);
  // The new field is held without a reference, so neither deallocation nor detach will release it.
  self->m_textfieldRetained = false;
  self->m_textfield = field;
}

void appendString(std::string& dst, const std::string& src) {
  if (!dst.empty()) dst += "|";
  dst += src;
}

NPObject* clear(NPObject* obj) {
  editorplugin* self = asEditorPlugin(obj);
  if (self != nullptr && self->m_textfield != nullptr) clearTextFieldString(self->m_textfield);
  return obj;
}

}  // namespace veilfield
