// A small plug-in that uses every host service, for testing the host itself.
// Its scriptable object offers:
//   echo(x)            answers a copy of its first argument (no result without one)
//   none()             answers true and leaves the result alone
//   evaluate(script)   runs the script on the window object: int32 1 or 0 as
//                      NPN_Evaluate answered, -1 when no window object came
//   schedule(ms[, repeat])  arms a host timer (repeating unless repeat is false),
//                      answers its id (0 when the table offers no timers)
//   unschedule(id)     stops it
//   invalidate()       invalidates the whole area and forces a redraw
//   log()              answers what the instance saw, ";"-separated, and clears it
//   leak(), unleak()   allocates one 16-byte host block and keeps it / frees it
// and the properties value (read and write, any type) and useragent (read).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/ns_string.h"
#include "npapi/npfunctions.h"

// Entry points get C linkage and default visibility, so the host can look them up by their plain
// names.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// The table offers a call when its size covers the slot and the slot is set.
#define OFFERS(member)                                                                   \
  (browser != nullptr && browser->size >= offsetof(NPNetscapeFuncs, member) + sizeof(void*) && \
   browser->member != nullptr)

namespace {

// The host table given to NP_Initialize and cleared by NP_Shutdown. Every call through it is
// guarded by OFFERS, so a null or short table skips the call.
NPNetscapeFuncs* browser = nullptr;
// The block kept by leak(). Since leak() allocates only while this is null, at most one block is
// held at a time.
void* leaked = nullptr;

// Per-instance state that fakeNew hangs on npp->pdata and fakeDestroy deletes. log collects lines
// from note until the log() method reads and clears them.
struct FakeInstance {
  NPP npp = nullptr;
  NPObject* object = nullptr;
  std::string userAgent;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<std::string> log;
};

// The scriptable object. The stored value is the last one set; valueType picks which field holds
// it.
struct FakeObject {
  NPObject header;  // first, so the object pointer is the header's
  NPP npp;
  bool hasValue = false;
  NPVariantType valueType = NPVariantType_Void;
  int32_t intValue = 0;
  double doubleValue = 0;
  bool boolValue = false;
  std::string stringValue;
};

// The order must match methodNames and methodIds index for index, and kMethodCount sizes both
// arrays.
enum Method { kEcho, kNone, kEvaluate, kSchedule, kUnschedule, kInvalidate, kLog, kLeak, kUnleak, kMethodCount };
const NPUTF8* methodNames[kMethodCount] = {"echo", "none", "evaluate", "schedule", "unschedule",
                                           "invalidate", "log", "leak", "unleak"};
// Filled once, on the first allocate, and shared by every instance. identifiersReady says whether
// they are valid.
NPIdentifier methodIds[kMethodCount];
NPIdentifier valueId = nullptr;
NPIdentifier userAgentId = nullptr;
bool identifiersReady = false;

// Answers null for a null npp or for an instance whose pdata was already cleared.
FakeInstance* instanceOf(NPP npp) { return npp ? static_cast<FakeInstance*>(npp->pdata) : nullptr; }

// A line for an instance that no longer has state is dropped.
void note(NPP npp, std::string line) {
  if (FakeInstance* inst = instanceOf(npp)) inst->log.push_back(std::move(line));
}

// Copies into host memory with a trailing zero that UTF8Length does not count: "ab" takes a 3-byte
// block with length 2. That lets the host free it with releasevariantvalue. It answers false and
// leaves result untouched when memalloc is not offered or fails.
bool setString(NPVariant* result, const char* bytes, std::size_t length) {
  if (!OFFERS(memalloc)) return false;
  auto* copy = static_cast<NPUTF8*>(browser->memalloc(static_cast<uint32_t>(length + 1)));
  if (copy == nullptr) return false;
  if (length) std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  result->type = NPVariantType_String;
  result->value.stringValue.UTF8Characters = copy;
  result->value.stringValue.UTF8Length = static_cast<uint32_t>(length);
  return true;
}

void invalidateAll(NPP npp) {
  FakeInstance* inst = instanceOf(npp);
  if (inst == nullptr) return;
  // NPRect is top, left, bottom, right. The size is cut to 16 bits, so a width of 70000 gives a
  // right edge of 4464.
  NPRect r{0, 0, static_cast<uint16_t>(inst->height), static_cast<uint16_t>(inst->width)};
  // Each call is guarded on its own, so a table without forceredraw still gets the invalidation.
  if (OFFERS(invalidaterect)) browser->invalidaterect(npp, &r);
  if (OFFERS(forceredraw)) browser->forceredraw(npp);
}

// Lists code points as comma-separated U+XXXX, for example "aé" gives U+0061,U+00E9. A null string
// gives "null" and an empty one "empty".
std::string describeText(const NPNSString* s) {
  if (s == nullptr) return "null";
  const ns_string::WipedText typed = ns_string::textOf(s);
  const icu::UnicodeString& text = typed.text();
  if (text.isEmpty()) return "empty";
  std::string out;
  // moveIndex32 steps one code point at a time, so a surrogate pair yields one entry rather than
  // two.
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    char cp[16];
    std::snprintf(cp, sizeof cp, "%sU+%04X", out.empty() ? "" : ",", static_cast<unsigned>(text.char32At(i)));
    out += cp;
  }
  return out;
}

// Each tick is both logged with its id and turned into a whole-area redraw, so a test can see it
// either way.
void onTimer(NPP npp, uint32_t id) {
  note(npp, "tick " + std::to_string(id));
  invalidateAll(npp);
}

// ---- the scriptable object

NPObject* allocate(NPP npp, NPClass*) {
  // Identifiers are fetched only when both lookups are offered. Otherwise identifiersReady stays
  // false, and every method and property name is refused.
  if (!identifiersReady && OFFERS(getstringidentifiers) && OFFERS(getstringidentifier)) {
    browser->getstringidentifiers(methodNames, kMethodCount, methodIds);
    valueId = browser->getstringidentifier("value");
    userAgentId = browser->getstringidentifier("useragent");
    identifiersReady = true;
  }
  // The nothrow form makes an allocation failure come back to createobject as null.
  auto* object = new (std::nothrow) FakeObject;
  if (object == nullptr) return nullptr;
  object->npp = npp;
  return &object->header;
}

// The pointer is one that allocate returned, so deleting it as a FakeObject also destroys its
// string.
void deallocate(NPObject* object) { delete reinterpret_cast<FakeObject*>(object); }

// A linear search for the name's index. It answers -1 for an unknown name, or for any name while
// the identifiers are unfetched.
int methodIndex(NPIdentifier name) {
  for (int i = 0; i < kMethodCount; ++i) {
    if (identifiersReady && methodIds[i] == name) return i;
  }
  return -1;
}

bool hasMethod(NPObject*, NPIdentifier name) { return methodIndex(name) >= 0; }

bool hasProperty(NPObject*, NPIdentifier name) {
  return identifiersReady && (name == valueId || name == userAgentId);
}

// Strings get a fresh host copy, so the caller can release the result independently. Objects are
// refused, which leaves the result unset. Other types hold no owned memory and are copied as they
// are.
bool copyVariant(const NPVariant& in, NPVariant* out) {
  switch (in.type) {
    case NPVariantType_String:
      return setString(out, in.value.stringValue.UTF8Characters, in.value.stringValue.UTF8Length);
    case NPVariantType_Object:
      return false;
    default:
      *out = in;
      return true;
  }
}

// Every known method answers true, even with missing or mistyped arguments, and leaves result as
// the host gave it unless it sets it. Unknown names answer false.
bool invoke(NPObject* npobj, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  auto* self = reinterpret_cast<FakeObject*>(npobj);
  NPP npp = self->npp;
  FakeInstance* inst = instanceOf(npp);
  switch (methodIndex(name)) {
    case kEcho:
      // With no argument, or when the copy fails, the result is left untouched.
      if (argCount > 0) copyVariant(args[0], result);
      return true;
    case kNone:
      return true;
    case kEvaluate: {
      if (argCount < 1 || args[0].type != NPVariantType_String) return true;
      NPObject* window = nullptr;
      // The result is set to -1 before the checks, so every early return after this point reports
      // -1.
      result->type = NPVariantType_Int32;
      result->value.intValue = -1;
      if (!OFFERS(getvalue) || !OFFERS(evaluate) || !OFFERS(releasevariantvalue) || !OFFERS(releaseobject))
        return true;
      if (browser->getvalue(npp, NPNVWindowNPObject, &window) != NPERR_NO_ERROR || window == nullptr) return true;
      NPString script = args[0].value.stringValue;
      NPVariant answer;
      answer.type = NPVariantType_Void;
      // The answer is preset to Void, so releasing it frees nothing when evaluate writes no
      // result.
      answer.value.objectValue = nullptr;
      bool ok = browser->evaluate(npp, window, &script, &answer);
      browser->releasevariantvalue(&answer);
      browser->releaseobject(window);
      result->value.intValue = ok ? 1 : 0;
      return true;
    }
    case kSchedule: {
      if (argCount < 1 || args[0].type != NPVariantType_Int32) return true;
      // Only an explicit Bool false stops repetition. schedule(100) repeats, while schedule(100,
      // false) fires once.
      bool repeat = argCount < 2 || args[1].type != NPVariantType_Bool || args[1].value.boolValue;
      uint32_t id = 0;
      // Both calls must be offered, so any timer that is armed can also be stopped. Otherwise the
      // id stays 0.
      if (OFFERS(scheduletimer) && OFFERS(unscheduletimer)) {
        id = browser->scheduletimer(npp, static_cast<uint32_t>(args[0].value.intValue), repeat, onTimer);
      }
      result->type = NPVariantType_Int32;
      result->value.intValue = static_cast<int32_t>(id);
      return true;
    }
    case kUnschedule:
      // Only an Int32 id is accepted; it is reinterpreted as unsigned.
      if (argCount >= 1 && args[0].type == NPVariantType_Int32 && OFFERS(unscheduletimer))
        browser->unscheduletimer(npp, static_cast<uint32_t>(args[0].value.intValue));
      return true;
    case kInvalidate:
      invalidateAll(npp);
      return true;
    case kLog: {
      std::string all;
      if (inst) {
        // Lines are joined with ";", for example "param a=1;focus 1". The log is then cleared, so
        // the next call sees only newer lines.
        for (const std::string& line : inst->log) all += (all.empty() ? "" : ";") + line;
        inst->log.clear();
      }
      // Without an instance the answer is an empty string.
      setString(result, all.data(), all.size());
      return true;
    }
    case kLeak:
      if (leaked == nullptr && OFFERS(memalloc)) leaked = browser->memalloc(16);
      return true;
    case kUnleak:
      // The kept pointer is passed to memfree even when it is null. It is forgotten whether or not
      // memfree is offered.
      if (OFFERS(memfree)) browser->memfree(leaked);
      leaked = nullptr;
      return true;
    default:
      return false;
  }
}

// useragent reads the copy taken in fakeNew. value reads the stored value, or answers true with
// result untouched when nothing was ever set.
bool getProperty(NPObject* npobj, NPIdentifier name, NPVariant* result) {
  auto* self = reinterpret_cast<FakeObject*>(npobj);
  if (!identifiersReady) return false;
  if (name == userAgentId) {
    FakeInstance* inst = instanceOf(self->npp);
    if (inst) setString(result, inst->userAgent.data(), inst->userAgent.size());
    return true;
  }
  if (name != valueId) return false;
  if (!self->hasValue) return true;
  switch (self->valueType) {
    case NPVariantType_Int32: result->type = NPVariantType_Int32; result->value.intValue = self->intValue; break;
    case NPVariantType_Double:
      result->type = NPVariantType_Double;
      result->value.doubleValue = self->doubleValue;
      break;
    case NPVariantType_Bool: result->type = NPVariantType_Bool; result->value.boolValue = self->boolValue; break;
    case NPVariantType_String: setString(result, self->stringValue.data(), self->stringValue.size()); break;
    // Types other than those above carry only their type.
    default: result->type = self->valueType; break;
  }
  return true;
}

// Only value is writable; useragent and unknown names answer false.
bool setProperty(NPObject* npobj, NPIdentifier name, const NPVariant* value) {
  auto* self = reinterpret_cast<FakeObject*>(npobj);
  if (!identifiersReady || name != valueId) return false;
  self->hasValue = true;
  self->valueType = value->type;
  switch (value->type) {
    case NPVariantType_Int32: self->intValue = value->value.intValue; break;
    case NPVariantType_Double: self->doubleValue = value->value.doubleValue; break;
    case NPVariantType_Bool: self->boolValue = value->value.boolValue; break;
    case NPVariantType_String:
      // Bytes are copied by length, so embedded zeros survive and the argument stays the host's.
      self->stringValue.assign(value->value.stringValue.UTF8Characters, value->value.stringValue.UTF8Length);
      break;
    default: break;
  }
  return true;
}

// Slots in NPClass order: version, allocate, deallocate, invalidate, hasMethod, invoke,
// invokeDefault, hasProperty, getProperty, setProperty, removeProperty, enumerate, construct. The
// null slots are left unset.
NPClass fakeClass = {NP_CLASS_STRUCT_VERSION, allocate, deallocate, nullptr, hasMethod, invoke, nullptr,
                     hasProperty, getProperty, setProperty, nullptr, nullptr, nullptr};

// ---- the per-instance entry points

NPError fakeNew(NPMIMEType, NPP npp, uint16_t, int16_t argc, char* argn[], char* argv[], NPSavedData*) {
  // The state is attached first, so note works while the parameters are logged below.
  auto* inst = new (std::nothrow) FakeInstance;
  if (inst == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
  inst->npp = npp;
  npp->pdata = inst;
  if (OFFERS(uagent)) {
    if (const char* ua = browser->uagent(npp)) inst->userAgent = ua;
  }
  NPBool cocoa = 0;
  // An unset getvalue, an error or a false answer all refuse the instance, with pdata cleared.
  if (!OFFERS(getvalue) || browser->getvalue(npp, NPNVsupportsCocoaBool, &cocoa) != NPERR_NO_ERROR || !cocoa) {
    delete inst;
    npp->pdata = nullptr;
    return NPERR_INCOMPATIBLE_VERSION_ERROR;
  }
  // CoreGraphics drawing and Cocoa events are requested, and the answers are ignored.
  if (OFFERS(setvalue)) {
    browser->setvalue(npp, NPPVpluginDrawingModel, reinterpret_cast<void*>(intptr_t{NPDrawingModelCoreGraphics}));
    browser->setvalue(npp, NPPVpluginEventModel, reinterpret_cast<void*>(intptr_t{NPEventModelCocoa}));
  }
  // Each parameter becomes one log line, "param name=value", with "(null)" for a missing name or
  // value.
  for (int16_t i = 0; i < argc; ++i) {
    note(npp, std::string("param ") + (argn[i] ? argn[i] : "(null)") + "=" + (argv[i] ? argv[i] : "(null)"));
  }
  // If the object cannot be made, object stays null, and fakeGetValue then hands out null.
  if (OFFERS(createobject)) inst->object = browser->createobject(npp, &fakeClass);
  return NPERR_NO_ERROR;
}

NPError fakeDestroy(NPP npp, NPSavedData**) {
  FakeInstance* inst = instanceOf(npp);
  if (inst == nullptr) return NPERR_NO_ERROR;
  // The instance's reference to its object is given back before the state is deleted.
  if (inst->object && OFFERS(releaseobject)) browser->releaseobject(inst->object);
  delete inst;
  npp->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError fakeSetWindow(NPP npp, NPWindow* window) {
  FakeInstance* inst = instanceOf(npp);
  if (inst == nullptr || window == nullptr) return NPERR_GENERIC_ERROR;
  inst->width = window->width;
  inst->height = window->height;
  // The new size is stored first, so the whole-area invalidation covers it.
  invalidateAll(npp);
  return NPERR_NO_ERROR;
}

NPError fakeNewStream(NPP npp, NPMIMEType type, NPStream* stream, NPBool, uint16_t* stype) {
  note(npp, std::string("newstream ") + (type ? type : "(null)") + " " + (stream->url ? stream->url : "(null)"));
  *stype = NP_ASFILEONLY;
  return NPERR_NO_ERROR;
}

NPError fakeDestroyStream(NPP npp, NPStream*, NPReason reason) {
  note(npp, "destroystream " + std::to_string(reason));
  return NPERR_NO_ERROR;
}

void fakeAsFile(NPP npp, NPStream*, const char* fname) { note(npp, std::string("asfile ") + (fname ? fname : "")); }

int32_t fakeWriteReady(NPP, NPStream*) { return 4096; }

// The bytes are logged as text and all of them are claimed.
int32_t fakeWrite(NPP npp, NPStream*, int32_t offset, int32_t len, void* buffer) {
  note(npp, "write " + std::to_string(offset) + " " + std::string(static_cast<const char*>(buffer), len));
  return len;
}

void fakeURLNotify(NPP npp, const char* url, NPReason reason, void*) {
  note(npp, std::string("urlnotify ") + (url ? url : "") + " " + std::to_string(reason));
}

int16_t fakeHandleEvent(NPP npp, void* event) {
  auto* e = static_cast<NPCocoaEvent*>(event);
  switch (e->type) {
    case NPCocoaEventKeyDown:
    case NPCocoaEventKeyUp:
      note(npp, std::string(e->type == NPCocoaEventKeyDown ? "keydown " : "keyup ") +
                    std::to_string(e->data.key.keyCode) + " " + describeText(e->data.key.characters) + " " +
                    describeText(e->data.key.charactersIgnoringModifiers) + " " +
                    std::to_string(e->data.key.modifierFlags));
      // Key down is handled and key up is not. Mouse, focus and draw events answer 1, and every
      // other event answers 0.
      return e->type == NPCocoaEventKeyDown ? 1 : 0;
    case NPCocoaEventMouseDown:
    case NPCocoaEventMouseUp:
    case NPCocoaEventMouseDragged: {
      const char* kind = e->type == NPCocoaEventMouseDown ? "mousedown"
                         : e->type == NPCocoaEventMouseUp ? "mouseup"
                                                          : "mousedragged";
      char text[160];
      // %g prints coordinates compactly, for example 10 rather than 10.000000.
      std::snprintf(text, sizeof text, "%s %g %g %d %d", kind, e->data.mouse.pluginX, e->data.mouse.pluginY,
                    e->data.mouse.buttonNumber, e->data.mouse.clickCount);
      note(npp, text);
      return 1;
    }
    case NPCocoaEventFocusChanged:
      note(npp, std::string("focus ") + (e->data.focus.hasFocus ? "1" : "0"));
      return 1;
    case NPCocoaEventDrawRect: {
      char text[160];
      std::snprintf(text, sizeof text, "draw %s %g %g %g %g", e->data.draw.context ? "context" : "nocontext",
                    e->data.draw.x, e->data.draw.y, e->data.draw.width, e->data.draw.height);
      note(npp, text);
      return 1;
    }
    default:
      return 0;
  }
}

NPError fakeGetValue(NPP npp, NPPVariable variable, void* value) {
  FakeInstance* inst = instanceOf(npp);
  if (variable != NPPVpluginScriptableNPObject || inst == nullptr) return NPERR_GENERIC_ERROR;
  // The caller gets its own reference to the object, or null when there is none.
  if (inst->object && OFFERS(retainobject)) browser->retainobject(inst->object);
  *static_cast<NPObject**>(value) = inst->object;
  return NPERR_NO_ERROR;
}

// Every value the host tries to set is refused.
NPError fakeSetValue(NPP, NPNVariable, void*) { return NPERR_GENERIC_ERROR; }

}  // namespace

// Only the table pointer is kept; instances pick it up through OFFERS.
FAKE_EXPORT NPError NP_Initialize(NPNetscapeFuncs* funcs) {
  browser = funcs;
  return NPERR_NO_ERROR;
}

// Fills every slot but print, so a host can be seen skipping what is unset.
FAKE_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* p) {
  // The size claims the whole structure, so a host reads every slot, including the unset print.
  p->size = sizeof(NPPluginFuncs);
  p->version = 11;
  p->newp = fakeNew;
  p->destroy = fakeDestroy;
  p->setwindow = fakeSetWindow;
  p->newstream = fakeNewStream;
  p->destroystream = fakeDestroyStream;
  p->asfile = fakeAsFile;
  p->writeready = fakeWriteReady;
  p->write = fakeWrite;
  p->event = fakeHandleEvent;
  p->urlnotify = fakeURLNotify;
  p->getvalue = fakeGetValue;
  p->setvalue = fakeSetValue;
  return NPERR_NO_ERROR;
}

// Clearing the table makes OFFERS refuse every call after shutdown.
FAKE_EXPORT NPError NP_Shutdown() {
  browser = nullptr;
  return NPERR_NO_ERROR;
}
