// The host functions of the table handed to NP_Initialize. Each one notes
// that it was called (and whether the table offered it), then answers from the
// Browser's configuration and records what the plug-in asked.
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "host/browser.h"
#include "host/instance.h"
#include "host/variant_bridge.h"

namespace veilhost {

// The host functions are static members so the C table can point at them, and the struct is
// Browser's friend so each one reads the configuration and writes the records directly.
struct BrowserFunctions {
  // Every host function starts here: the call is counted under its slot's byte offset, the same
  // key callCount gets from slotOffset, and then the slot is checked as the plug-in sees the
  // table. A slot is covered only if its whole pointer fits in table_.size; with 8-byte pointers a
  // slot at offset 16 needs a size of at least 24. The call goes ahead whatever the check finds.
  static Browser& enter(std::size_t offset, const char* name) {
    Browser& b = Browser::get();
    ++b.callCounts_[offset];
    if (offset + sizeof(void*) > b.table_.size) {
      b.problems_.add(std::string(name) + " called although the table's size does not cover it");
    } else {
      // The pointer is read with memcpy because the slot's function type is not known here; null
      // means withdraw cleared it.
      void* slot = nullptr;
      std::memcpy(&slot, reinterpret_cast<const char*>(&b.table_) + offset, sizeof slot);
      if (slot == nullptr) b.problems_.add(std::string(name) + " called although the table withdrew it");
    }
    return b;
  }

  // An instance this host made that is already destroyed: the plug-in asked
  // something about it after NPP_Destroy.
  static bool destroyed(Browser& b, NPP npp, const char* name) {
    // A handle no registered instance answers to is not reported here; only a registered instance
    // that is no longer alive counts.
    Instance* instance = b.instanceFor(npp);
    if (instance == nullptr || instance->alive()) return false;
    b.problems_.add(std::string(name) + " for an instance that is not alive");
    return true;
  }

  // Both NPN_MemAlloc and NPN_UTF8FromIdentifier allocate through this, so memAllocFails makes
  // both return null.
  static void* allocate(Browser& b, uint32_t size) {
    return b.config_.memAllocFails ? nullptr : b.memory_.allocate(size);
  }

  // On Error nothing is written to the caller's NPBool; No writes 0 and Yes writes 1.
  static NPError answerCapability(Answer answer, void* value) {
    if (answer == Answer::Error) return NPERR_GENERIC_ERROR;
    *static_cast<NPBool*>(value) = answer == Answer::Yes ? 1 : 0;
    return NPERR_NO_ERROR;
  }

  static const char* userAgent(NPP) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, uagent), "NPN_UserAgent");
    // The pointer is into the configuration's own string, so it stays valid only while that string
    // is unchanged.
    return b.config_.userAgent ? b.config_.userAgent->c_str() : nullptr;
  }

  static void* memAlloc(uint32_t size) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, memalloc), "NPN_MemAlloc");
    return allocate(b, size);
  }

  static void memFree(void* block) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, memfree), "NPN_MemFree");
    b.memory_.release(block);
  }

  static NPError getValue(NPP npp, NPNVariable variable, void* value) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, getvalue), "NPN_GetValue");
    // Recorded before any check, so calls with no answer pointer or an unknown variable also
    // appear in getValueCalls.
    b.getValueCalls_.push_back({npp, variable});
    if (value == nullptr) {
      b.problems_.add("NPN_GetValue with no place for the answer");
      return NPERR_INVALID_PARAM;
    }
    // Any variable not listed fails with a generic error and leaves the answer unwritten.
    switch (static_cast<int>(variable)) {
      case NPNVsupportsCoreGraphicsBool: return answerCapability(b.config_.coreGraphics, value);
      case NPNVsupportsCoreAnimationBool: return answerCapability(b.config_.coreAnimation, value);
      case NPNVsupportsCarbonBool: return answerCapability(b.config_.carbon, value);
      case NPNVsupportsCocoaBool: return answerCapability(b.config_.cocoa, value);
      case NPNVWindowNPObject: {
        // The instance check comes before the configuration, so a destroyed instance gets
        // NPERR_INVALID_INSTANCE_ERROR whatever windowObject says.
        if (destroyed(b, npp, "NPN_GetValue of the window object")) return NPERR_INVALID_INSTANCE_ERROR;
        if (b.config_.windowObject == Answer::Error) return NPERR_GENERIC_ERROR;
        NPObject* window = nullptr;
        if (b.config_.windowObject == Answer::Yes) {
          window = b.windowObjectFor(npp);
          if (window == nullptr) return NPERR_GENERIC_ERROR;
          // windowObjectFor keeps the host's own reference; this retain is the caller's, to be
          // released by the plug-in. With Answer::No the caller gets null and success.
          b.objects_.retain(window);
        }
        *static_cast<NPObject**>(value) = window;
        return NPERR_NO_ERROR;
      }
      default: return NPERR_GENERIC_ERROR;
    }
  }

  static NPError setValue(NPP npp, NPPVariable variable, void* value) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, setvalue), "NPN_SetValue");
    // The pointer is recorded as a number and never read; the configured result is returned for
    // every variable.
    b.setValueCalls_.push_back({npp, variable, reinterpret_cast<intptr_t>(value)});
    return b.config_.setValueResult;
  }

  static void invalidateRect(NPP npp, NPRect* rect) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, invalidaterect), "NPN_InvalidateRect");
    Instance* instance = b.instanceFor(npp);
    // Aliveness is left to queueInvalidation, which reports its own problem for a destroyed
    // instance.
    if (instance == nullptr || rect == nullptr) {
      b.problems_.add("NPN_InvalidateRect without a live instance and a rectangle");
      return;
    }
    instance->queueInvalidation(*rect);
  }

  static void forceRedraw(NPP npp) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, forceredraw), "NPN_ForceRedraw");
    Instance* instance = b.instanceFor(npp);
    if (instance == nullptr) {
      b.problems_.add("NPN_ForceRedraw without a live instance");
      return;
    }
    // Only noted; no draw is sent from here.
    instance->noteForceRedraw();
  }

  static NPIdentifier getStringIdentifier(const NPUTF8* name) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, getstringidentifier), "NPN_GetStringIdentifier");
    if (name == nullptr) {
      b.problems_.add("NPN_GetStringIdentifier of a null name");
      return nullptr;
    }
    return b.identifiers_.forName(name);
  }

  static void getStringIdentifiers(const NPUTF8** names, int32_t count, NPIdentifier* identifiers) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, getstringidentifiers), "NPN_GetStringIdentifiers");
    // A zero or negative count does nothing, even with null arrays.
    if (count <= 0) return;
    if (names == nullptr || identifiers == nullptr) {
      b.problems_.add("NPN_GetStringIdentifiers without names or a table to fill");
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      // A null name spoils only its own slot; the other names are still interned.
      if (names[i] == nullptr) {
        b.problems_.add("NPN_GetStringIdentifiers with a null name at " + std::to_string(i));
        identifiers[i] = nullptr;
      } else {
        identifiers[i] = b.identifiers_.forName(names[i]);
      }
    }
  }

  static NPIdentifier getIntIdentifier(int32_t value) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, getintidentifier), "NPN_GetIntIdentifier");
    return b.identifiers_.forInt(value);
  }

  static bool identifierIsString(NPIdentifier id) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, identifierisstring), "NPN_IdentifierIsString");
    return b.identifiers_.isString(id);
  }

  static NPUTF8* utf8FromIdentifier(NPIdentifier id) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, utf8fromidentifier), "NPN_UTF8FromIdentifier");
    auto name = b.identifiers_.nameOf(id);
    // Integer and unknown identifiers give null without touching host memory.
    if (!name) return nullptr;
    // The copy includes the terminator and lives in host memory for the plug-in to free with
    // NPN_MemFree; the name "size" takes a 5-byte block.
    auto* text = static_cast<NPUTF8*>(allocate(b, static_cast<uint32_t>(name->size() + 1)));
    if (text != nullptr) std::memcpy(text, name->c_str(), name->size() + 1);
    return text;
  }

  static int32_t intFromIdentifier(NPIdentifier id) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, intfromidentifier), "NPN_IntFromIdentifier");
    // Unknown and string identifiers both give 0, the same as the integer identifier for 0.
    return b.identifiers_.intOf(id).value_or(0);
  }

  static NPObject* createObject(NPP npp, NPClass* aClass) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, createobject), "NPN_CreateObject");
    if (b.config_.createObjectFails) return nullptr;
    return b.objects_.create(npp, aClass);
  }

  static NPObject* retainObject(NPObject* object) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, retainobject), "NPN_RetainObject");
    return b.objects_.retain(object);
  }

  static void releaseObject(NPObject* object) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, releaseobject), "NPN_ReleaseObject");
    b.objects_.release(object);
  }

  static bool evaluate(NPP npp, NPObject* object, NPString* script, NPVariant* result) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, evaluate), "NPN_Evaluate");
    if (script == nullptr) {
      b.problems_.add("NPN_Evaluate without a script");
      return false;
    }
    // A dead object is reported but the evaluation is still recorded and answered.
    if (object != nullptr && !b.objects_.isLive(object)) {
      b.problems_.add("NPN_Evaluate on an object that is not live");
    }
    Evaluation e{npp, object, false, std::string()};
    auto window = b.windowObjects_.find(npp);
    // True only for the window object made for this same npp; another instance's window object
    // does not count.
    e.onWindowObject = object != nullptr && window != b.windowObjects_.end() && window->second == object;
    // Exactly UTF8Length bytes are copied, so no terminator is needed and embedded zero bytes are
    // kept.
    if (script->UTF8Characters != nullptr) {
      e.script.assign(script->UTF8Characters, script->UTF8Length);
    } else if (script->UTF8Length != 0) {
      b.problems_.add("NPN_Evaluate of a script with no characters and a length");
    }
    b.evaluations_.push_back(e);
    if (b.evaluateHook_) {
      // Running a copy keeps the callable alive if the hook calls onEvaluate or reset while it
      // runs.
      auto hook = b.evaluateHook_;  // the hook may replace itself
      hook(e);
    }
    if (result == nullptr) return b.config_.evaluateAnswer;
    NPVariant out;
    // When the answer is false or the configured value cannot be written into host-owned storage,
    // the result is set to Void and false is returned, so the caller may still release it.
    if (!b.config_.evaluateAnswer || !writeOwnedVariant(b.config_.evaluateResult, out, b.memory_)) {
      std::memset(result, 0, sizeof *result);
      result->type = NPVariantType_Void;
      return false;
    }
    // An object result carries one reference for the caller, which NPN_ReleaseVariantValue later
    // drops.
    if (out.type == NPVariantType_Object) b.objects_.retain(out.value.objectValue);
    *result = out;
    return true;
  }

  static void releaseVariantValue(NPVariant* variant) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, releasevariantvalue), "NPN_ReleaseVariantValue");
    // A null variant is counted and otherwise ignored.
    if (variant != nullptr) b.releaseVariant(*variant);
  }

  static uint32_t scheduleTimer(NPP npp, uint32_t interval, NPBool repeat, void (*timerFunc)(NPP, uint32_t)) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, scheduletimer), "NPN_ScheduleTimer");
    // 0 is this function's failure answer, given before the timer queue is involved.
    if (npp == nullptr || timerFunc == nullptr) {
      b.problems_.add("NPN_ScheduleTimer without an instance or a callback");
      return 0;
    }
    if (destroyed(b, npp, "NPN_ScheduleTimer")) return 0;
    // Any nonzero NPBool counts as repeating.
    return b.timers_.schedule(npp, interval, repeat != 0, timerFunc);
  }

  static void unscheduleTimer(NPP, uint32_t id) {
    Browser& b = enter(offsetof(NPNetscapeFuncs, unscheduletimer), "NPN_UnscheduleTimer");
    // The instance argument is ignored; the id alone selects the timer.
    b.timers_.unschedule(id);
  }
};

// Sets exactly these twenty slots and leaves every other slot of t as it was, so a zeroed table
// such as table_{} keeps the rest null.
void fillBrowserFunctions(NPNetscapeFuncs& t) {
  using F = BrowserFunctions;
  t.uagent = F::userAgent;
  t.memalloc = F::memAlloc;
  t.memfree = F::memFree;
  t.getvalue = F::getValue;
  t.setvalue = F::setValue;
  t.invalidaterect = F::invalidateRect;
  t.forceredraw = F::forceRedraw;
  t.getstringidentifier = F::getStringIdentifier;
  t.getstringidentifiers = F::getStringIdentifiers;
  t.getintidentifier = F::getIntIdentifier;
  t.identifierisstring = F::identifierIsString;
  t.utf8fromidentifier = F::utf8FromIdentifier;
  t.intfromidentifier = F::intFromIdentifier;
  t.createobject = F::createObject;
  t.retainobject = F::retainObject;
  t.releaseobject = F::releaseObject;
  t.evaluate = F::evaluate;
  t.releasevariantvalue = F::releaseVariantValue;
  t.scheduletimer = F::scheduleTimer;
  t.unscheduletimer = F::unscheduleTimer;
}

}  // namespace veilhost
