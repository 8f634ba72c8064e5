/*
 * Implements the NPP entry points and the life of each instance. NPP_New allocates an
 * InstanceRecord into pdata, chooses a mode and sets up the hosted field, the self-drawn field or
 * the Carbon event model. NPP_HandleEvent and NPP_GetValue dispatch on the stored mode.
 * NPP_Destroy and every failed creation go through releaseInstance, which lets go of what the
 * record holds and deletes it. NPP_New, NPP_HandleEvent and NPP_GetValue catch every exception and
 * answer a failure code instead.
 */
#include "plugin/npp_functions.h"

#include <cstdint>
#include <new>

#include "appkit/ns_text_field.h"
#include "plugin/views/editor_panel.h"
#include "quartzcore/ca_layer.h"
#include "control/edit_np_object.h"
#include "control/embed_params.h"
#include "coregraphics/glyph_images.h"
#include "coreservices/gestalt.h"
#include "cpu/vector_registers.h"
#include "foundation/text_wipe.h"
#include "plugin/host_services.h"
#include "plugin/hosted_field.h"
#include "plugin/instance_record.h"
#include "plugin/invalidatewindow.h"
#include "plugin/mode_choice.h"
#include "plugin/self_drawn_field.h"
#include "plugin/user_agent.h"

namespace veilfield {

namespace {

// A host capability counts only when the call succeeds and answers true.
bool hostSupports(NPP instance, NPNVariable variable) {
  // Starts at 0, so a host that reports success without writing an answer counts as unsupported.
  NPBool answer = 0;
  return NPN_GetValue(instance, variable, &answer) == NPERR_NO_ERROR && answer != 0;
}

// The value travels as the pointer's bits, not as a pointer to it; the host's answer is not
// checked.
void setHostValue(NPP instance, NPPVariable variable, intptr_t value) {
  NPN_SetValue(instance, variable, reinterpret_cast<void*>(value));
}

// Releases everything an instance holds and detaches its record; the typed
// text's storage is wiped before the record goes.
void releaseInstance(NPP instance, InstanceRecord* record) {
  if (record->scriptObject != nullptr) {
    // The host may keep the object alive after the instance is gone: it must
    // no longer reach the record or the field.
    detachEditNPObject(record->scriptObject);
    NPN_ReleaseObject(record->scriptObject);
    record->scriptObject = nullptr;
  }
  if (record->blinkTimer != 0) {
    NPN_UnscheduleTimer(instance, record->blinkTimer);
    record->blinkTimer = 0;
  }
  if (record->layer != nullptr) {
    record->layer->release();  // lets go of the field's layer
    record->layer = nullptr;
  }
  if (record->panel != nullptr) {
    record->panel->release();  // lets go of its content view and field editor
    record->panel = nullptr;
  }
  if (record->textField != nullptr) {
    record->textField->release();  // lets go of its cell and formatter
    record->textField = nullptr;
  }
  // pdata is cleared before the record is wiped and deleted, so any later recordOf for this
  // instance answers null.
  instance->pdata = nullptr;
  ns_string::wipeText(record->typedText);
  glyph_images::forget();  // a shown text left images of its characters
  delete record;
}

// The record goes into pdata first, so incompatible() and NPP_New's catch can find and free it
// after any later failure.
NPError newInstance(NPP instance, int16_t argc, char* argn[], char* argv[]) {
  auto* record = new (std::nothrow) InstanceRecord;
  if (record == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
  record->npp = instance;
  instance->pdata = record;

  copyUserAgent(instance);

  // Zeroed first, so a failing Gestalt reads as version 0.0, which chooseInstanceMode treats as a
  // Core Animation system.
  SInt32 major = 0, minor = 0, bugfix = 0;
  Gestalt(gestaltSystemVersionMajor, &major);
  Gestalt(gestaltSystemVersionMinor, &minor);
  Gestalt(gestaltSystemVersionBugFix, &bugfix);

  // Each call asks the host afresh; no answer is cached.
  auto supports = [instance](NPNVariable v) { return hostSupports(instance, v); };
  InstanceMode mode = chooseInstanceMode(major, minor, supports);
  // Every incompatible exit frees the whole record and leaves pdata null before it answers.
  auto incompatible = [&] {
    releaseInstance(instance, record);
    return NPERR_INCOMPATIBLE_VERSION_ERROR;
  };

  switch (mode) {
    case ModeCoreAnimation:
      record->mode = ModeCoreAnimation;
      // The drawing model is announced before the event model is checked.
      setHostValue(instance, NPPVpluginDrawingModel, NPDrawingModelCoreAnimation);
      if (!supports(requiredEventCapability(mode))) return incompatible();
      setHostValue(instance, NPPVpluginEventModel, NPEventModelCocoa);
      if (record->scriptObject == nullptr) {
        record->scriptObject = createEditNPObject(instance, record->textField, 0);
      }
      // The embed parameters go into the object before buildHostedField reads its plain-text and
      // cursor settings.
      parseembedparams(record->scriptObject, argc, argn, argv);
      buildHostedField(*record);
      break;
    case ModeCoreGraphics:
      record->mode = ModeCoreGraphics;
      setHostValue(instance, NPPVpluginDrawingModel, NPDrawingModelCoreGraphics);
      if (record->scriptObject == nullptr) record->scriptObject = createEditNPObject(instance, record, 1);
      parseembedparams(record->scriptObject, argc, argn, argv);
      // Here the event check comes after the object is made and filled, and an incompatible host
      // still has all of it released through incompatible().
      if (!supports(requiredEventCapability(mode))) return incompatible();
      setHostValue(instance, NPPVpluginEventModel, NPEventModelCocoa);
      keepBrowserUAString(instance);
      break;
    // Carbon leaves record->mode at its ModeCarbon default and sets up nothing beyond the event
    // model.
    default:
      if (!supports(requiredEventCapability(ModeCarbon))) return incompatible();
      setHostValue(instance, NPPVpluginEventModel, NPEventModelCarbon);
      break;
  }
  return NPERR_NO_ERROR;
}

}  // namespace

// Each entry point clears the vector registers as it returns to the host
// (cpu/vector_registers.h says why), even one that does nothing: what an
// earlier call moved through them is gone all the same.
NPError NPP_New(NPMIMEType, NPP instance, uint16_t, int16_t argc, char* argn[], char* argv[], NPSavedData*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  try {
    return newInstance(instance, argc, argn, argv);
  } catch (...) {
    // Everything made so far was stored in the record as it was made, so releasing the record
    // frees the partly built instance.
    if (InstanceRecord* record = recordOf(instance)) releaseInstance(instance, record);
    return NPERR_OUT_OF_MEMORY_ERROR;
  }
}

NPError NPP_Destroy(NPP instance, NPSavedData** save) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  // The host never receives saved data from this plug-in.
  if (save != nullptr) *save = nullptr;
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr) return NPERR_NO_ERROR;
  releaseInstance(instance, record);
  return NPERR_NO_ERROR;
}

NPError NPP_SetWindow(NPP instance, NPWindow* window) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr || window == nullptr) return NPERR_NO_ERROR;
  // The window is copied, so later drawing and invalidation use its values even if the host's
  // structure changes afterwards.
  record->npwindow = *window;
  // Only Core Animation mode has a panel, and here it is moved and resized to the window's frame.
  if (EditorPanel* panel = record->panel) {
    panel->setFrame(NSMakeRect(window->x, window->y, window->width, window->height), true);
    panel->makeKeyWindow();  // taken only while the panel is active
  }
  // Each new window, even one of the same size, invalidates and redraws the whole area.
  invalidatewindow(instance);
  return NPERR_NO_ERROR;
}

// Every stream is requested as a file only, and no stream data is accepted: NPP_WriteReady and
// NPP_Write both answer 0.
NPError NPP_NewStream(NPP, NPMIMEType, NPStream*, NPBool, uint16_t* stype) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  if (stype != nullptr) *stype = NP_ASFILEONLY;
  return NPERR_NO_ERROR;
}

NPError NPP_DestroyStream(NPP, NPStream*, NPReason) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  return NPERR_NO_ERROR;
}

void NPP_StreamAsFile(NPP, NPStream*, const char*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
}

int32_t NPP_WriteReady(NPP, NPStream*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  return 0;
}

int32_t NPP_Write(NPP, NPStream*, int32_t, int32_t, void*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  return 0;
}

void NPP_Print(NPP, NPPrint*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
}

void NPP_URLNotify(NPP, const char*, NPReason, void*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
}

int16_t handlereservedevent(NPP, NPCocoaEvent*) { return 0; }

int16_t NPP_HandleEvent(NPP instance, void* event) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr || event == nullptr) return 0;
  // The event is read as a Cocoa event whatever the mode; a ModeCarbon instance reaches the
  // default case and its event is never read.
  auto* cocoaEvent = static_cast<NPCocoaEvent*>(event);
  try {
    switch (record->mode) {
      case ModeCoreAnimation: return handlelayerevent(instance, cocoaEvent);
      case ModeCoreGraphics: return handlecgevent(instance, cocoaEvent);
      case ModeReserved: return handlereservedevent(instance, cocoaEvent);
      default: return 0;
    }
  } catch (...) {
    return 0;
  }
}

NPError NPP_GetValue(NPP instance, NPPVariable variable, void* value) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr || value == nullptr) return NPERR_GENERIC_ERROR;
  try {
    switch (variable) {
      // The object is made here if NPP_New did not make it; in Carbon mode neither branch runs,
      // and null is answered with success.
      case NPPVpluginScriptableNPObject: {
        if (record->scriptObject == nullptr) {
          if (record->mode == ModeCoreAnimation) {
            record->scriptObject = createEditNPObject(instance, record->textField, 0);
          } else if (record->mode == ModeCoreGraphics) {
            record->scriptObject = createEditNPObject(instance, record, 1);
          }
        }
        NPObject* obj = record->scriptObject;
        // The host gets a reference of its own, while the record keeps the one it owns.
        if (obj != nullptr) NPN_RetainObject(obj);
        *static_cast<NPObject**>(value) = obj;
        return NPERR_NO_ERROR;
      }
      // The layer tree is built on the first request, and the same root layer is answered
      // afterwards. In other modes a root layer is still built, with no panel or field under it.
      case NPPVpluginCoreAnimationLayer:
        if (record->layer == nullptr) setupLayerHierarchy(*record);
        *static_cast<void**>(value) = record->layer;
        return NPERR_NO_ERROR;
      default:
        return NPERR_GENERIC_ERROR;
    }
  } catch (...) {
    return NPERR_GENERIC_ERROR;
  }
}

// Every value the host tries to set is refused, whatever it is.
NPError NPP_SetValue(NPP, NPNVariable, void*) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  return NPERR_GENERIC_ERROR;
}

}  // namespace veilfield
