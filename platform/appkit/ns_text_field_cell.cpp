#include "appkit/ns_text_field_cell.h"

#include "appkit/recorder.h"
#include "foundation/text_wipe.h"

using appkit_recorder::describe;
using appkit_recorder::recordOn;

namespace {

// Keeps `incoming` in `slot`: retains it first, then releases what was there.
template <class T>
void keepRetained(T*& slot, T* incoming) {
  if (incoming != nullptr) incoming->retain();
  if (slot != nullptr) slot->release();
  slot = incoming;
}

// Records the setter call on `caller`, then stores the value.
template <class T>
void recordAndStore(const NSObject* caller, const char* selector, T& slot, T value) {
  recordOn(caller, selector, describe(value));
  slot = value;
}

// The value may be what the user typed: its storage is wiped before it goes.
void wipeValue(ObjectValue& value) {
  if (value) ns_string::wipeText(*value);
}

}  // namespace

NSCell::NSCell(const icu::UnicodeString& text) : value_(text) {}

NSCell::~NSCell() {
  wipeValue(value_);
  keepRetained<NSFormatter>(formatter_, nullptr);
}

ns_string::WipedText NSCell::stringValue() const {
  if (formatter_ == nullptr) return value_ ? ns_string::WipedText(*value_) : ns_string::WipedText();
  std::optional<icu::UnicodeString> shown = formatter_->stringForObjectValue(value_);
  // Taking the formatter's text wipes what a short one leaves in `shown`.
  return shown ? ns_string::WipedText(std::move(*shown)) : ns_string::WipedText();
}

NSUInteger NSCell::stringLength() const {
  if (formatter_ == nullptr) return value_ ? static_cast<NSUInteger>(value_->length()) : 0;
  std::optional<icu::UnicodeString> shown = formatter_->stringForObjectValue(value_);
  if (!shown) return 0;
  const auto length = static_cast<NSUInteger>(shown->length());
  // Wiping a text that shares the value's storage would first copy all of
  // it into storage of its own; the value keeps that storage, and wipes it.
  const bool sharesValue = value_ && !value_->isEmpty() && shown->getBuffer() == value_->getBuffer();
  if (!sharesValue) ns_string::wipeText(*shown);
  return length;
}

void NSCell::storeString(const icu::UnicodeString& text) {
  // A value the formatter cannot make is kept as the text, so nothing is lost.
  ObjectValue next;
  if (formatter_ == nullptr || !formatter_->getObjectValue(&next, text, nullptr)) next = text;
  // Made before the old value is wiped: `text` may be that value.
  if (!next) {
    wipeValue(value_);
    value_.reset();
    return;
  }
  if (!value_) value_.emplace();
  ns_string::assignWiping(*value_, std::move(*next));  // nothing of a short text stays in `next`
}

void NSCell::setStringValue(const icu::UnicodeString& text, const NSObject* caller) {
  recordOn(caller, "setStringValue:", describe(static_cast<NSUInteger>(text.length())));
  storeString(text);
}

void NSCell::setFormatter(NSFormatter* formatter, const NSObject* caller) {
  recordOn(caller, "setFormatter:", appkit_recorder::describeObject(formatter));
  keepRetained(formatter_, formatter);
}

void NSCell::setAlignment(NSTextAlignment alignment, const NSObject* caller) {
  recordAndStore(caller, "setAlignment:", alignment_, alignment);
}

void NSCell::setEditable(bool editable, const NSObject* caller) {
  recordAndStore(caller, "setEditable:", editable_, editable);
}

void NSCell::setSelectable(bool selectable, const NSObject* caller) {
  recordAndStore(caller, "setSelectable:", selectable_, selectable);
}

void NSCell::setBordered(bool bordered, const NSObject* caller) {
  recordAndStore(caller, "setBordered:", bordered_, bordered);
}

void NSCell::setBezeled(bool bezeled, const NSObject* caller) {
  recordAndStore(caller, "setBezeled:", bezeled_, bezeled);
}

NSTextFieldCell::~NSTextFieldCell() { keepRetained<NSColor>(backgroundColor_, nullptr); }

void NSTextFieldCell::setBackgroundColor(NSColor* color, const NSObject* caller) {
  recordOn(caller, "setBackgroundColor:", appkit_recorder::describeColor(color));
  keepRetained(backgroundColor_, color);
}

void NSTextFieldCell::setBezelStyle(NSTextFieldBezelStyle style, const NSObject* caller) {
  recordAndStore(caller, "setBezelStyle:", bezelStyle_, style);
}
