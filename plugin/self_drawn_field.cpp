#include "plugin/self_drawn_field.h"

#include "control/edit_np_object.h"
#include "control/field_services.h"
#include "carbon/virtual_key_codes.h"
#include "control/page_callbacks.h"
#include "cpu/vector_registers.h"
#include "foundation/ns_string.h"
#include "foundation/text_wipe.h"
#include "plugin/field_cursor.h"
#include "plugin/host_services.h"
#include "plugin/instance_record.h"
#include "plugin/invalidatewindow.h"

namespace veilfield {

namespace {

void stopBlinkTimer(NPP instance, InstanceRecord& record) {
  if (record.blinkTimer != 0 && VEIL_HOST_OFFERS(unscheduletimer)) NPN_UnscheduleTimer(instance, record.blinkTimer);
  record.blinkTimer = 0;
}

}  // namespace

void cgkeydown(NPP instance, const NPCocoaEvent* event) {
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr) return;
  // Only the first character counts, and only its first UTF-8 byte decides:
  // the event's text (an input method or a paste may bring several typed
  // characters at once) is not copied.
  const auto first = static_cast<signed char>(ns_string::firstUtf8Byte(event->data.key.characters));
  icu::UnicodeString& text = record->typedText;
  const int32_t length = text.length();
  int32_t& caret = record->caretIndex;
  if (caret < 0 || caret > length) caret = length;  // never edit outside the text

  if (first == 9 || first == 13) {
    evaluatescript(record->scriptObject, first, instance);
  } else if (first == 27) {
    // Escape: nothing.
  } else {
    switch (event->data.key.keyCode) {
      case kVK_LeftArrow:
        if (length == 0) caret = 0;
        else if (caret > 0) --caret;
        break;
      case kVK_RightArrow:
        if (length == 0) caret = 0;
        else if (caret < length) ++caret;
        break;
      case kVK_UpArrow: caret = 0; break;
      case kVK_DownArrow: caret = length; break;
      case kVK_Delete:
        if (length > 0 && caret > 0) {
          ns_string::WipedText edited(text);
          edited.remove(caret - 1, 1);
          edited.moveInto(text);  // nothing of the old text stays behind
          --caret;
        }
        break;
      default:
        // Only the first character is inserted, so every character of the
        // text is printable ASCII and counts once against the limit.
        if (first >= 0x20 && first <= 0x7E && ischarallowed(instance, static_cast<char>(first)) != 0 &&
            int64_t{length} + 1 <= int64_t{getmaxlength(record->scriptObject)}) {
          ns_string::WipedText edited(text);
          edited.insert(caret, static_cast<char16_t>(first));
          edited.moveInto(text);
          ++caret;
        }
        break;
    }
  }
  // The record may be gone if a callback script destroyed the instance.
  record = recordOf(instance);
  if (record != nullptr) updatepasslevel(record->scriptObject, record->typedText);
}

void cgfocuschanged(NPP instance, const NPCocoaEvent* event) {
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr) return;
  if (event->data.focus.hasFocus) {
    record->hasFocus = true;
    if (VEIL_HOST_OFFERS(scheduletimer) && VEIL_HOST_OFFERS(unscheduletimer)) {
      // A second gain without a loss must not leave the first timer running.
      stopBlinkTimer(instance, *record);
      record->blinkTimer = NPN_ScheduleTimer(instance, kBlinkIntervalMs, 1, mytimeproc);
      record->caretOn = true;
    }
    evaluatescriptfocus(record->scriptObject, 2, instance);
  } else {
    record->hasFocus = false;
    stopBlinkTimer(instance, *record);
    record->caretOn = false;
    evaluatescriptfocus(record->scriptObject, 1, instance);
  }
}

void mytimeproc(NPP instance, uint32_t timerID) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr || timerID == 0 || timerID != record->blinkTimer) return;
  record->caretOn = !record->caretOn;
  invalidatewindow(instance);
}

int16_t handlecgevent(NPP instance, NPCocoaEvent* event) {
  InstanceRecord* record = recordOf(instance);
  if (record == nullptr || event == nullptr) return 0;
  switch (event->type) {
    case NPCocoaEventDrawRect:
      cgdrawfield(instance, event);
      return 1;
    case NPCocoaEventMouseDown:
      if (event->data.mouse.buttonNumber == 0) {
        record->mouseX = event->data.mouse.pluginX;
        record->mouseY = event->data.mouse.pluginY;
        record->caretFromMouse = true;
      }
      invalidatewindow(instance);
      return 1;
    case NPCocoaEventMouseEntered:
      setIBeamCursor();
      return 1;
    case NPCocoaEventMouseExited:
      setArrowCursor();
      return 1;
    case NPCocoaEventKeyDown:
      cgkeydown(instance, event);
      invalidatewindow(instance);
      return 1;
    case NPCocoaEventFocusChanged:
      cgfocuschanged(instance, event);
      invalidatewindow(instance);
      return 1;
    default:
      return 0;
  }
}

}  // namespace veilfield
