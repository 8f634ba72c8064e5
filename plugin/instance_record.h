// The per-instance record: what one embedded field keeps between the host's
// calls. Allocated by NPP_New, reached through the instance's pdata, freed by
// NPP_Destroy.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>

#include "npapi/npapi.h"
#include "npapi/npruntime.h"

class CALayer;
class NSTextField;

namespace veilfield {

class EditorPanel;

enum InstanceMode : int32_t {
  ModeCarbon = 0,
  ModeCoreAnimation = 1,
  ModeCoreGraphics = 2,
  ModeReserved = 3,
};

struct InstanceRecord {
  NPP npp = nullptr;
  NPWindow npwindow{};              // last window given to NPP_SetWindow
  CALayer* layer = nullptr;          // root layer handed to the host (Core Animation mode); owned
  EditorPanel* panel = nullptr;      // off-screen panel hosting the field (Core Animation mode); owned
  NSTextField* textField = nullptr;  // the hosted entry field (Core Animation mode); owned
  NPObject* scriptObject = nullptr;  // one reference owned by the record
  InstanceMode mode = ModeCarbon;
  bool hasFocus = false;
  icu::UnicodeString typedText;  // the typed text in clear (CoreGraphics mode)
  int32_t caretIndex = 0;        // caret position in typedText, in UTF-16 units
  double mouseX = 0;             // last left-button click, plug-in coordinates
  double mouseY = 0;
  bool caretFromMouse = false;  // the next drawing places the caret from mouseX
  uint32_t blinkTimer = 0;      // host timer blinking the caret; 0 when none runs
  bool caretOn = false;         // blink phase: caret drawn visible
};

// The record of an instance, or null for a null instance or one without a record.
inline InstanceRecord* recordOf(NPP instance) {
  return instance ? static_cast<InstanceRecord*>(instance->pdata) : nullptr;
}

}  // namespace veilfield
