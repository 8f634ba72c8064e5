/*
 * Implements text fields as views that own one retained cell and keep a field-editor selection.
 * The value and look setters forward to the cell, with the field as the recorded caller. After any
 * change of text or cell, the selection is clamped again to the new length.
 * replaceCharactersInRange builds a proposed text in wiped storage, lets the formatter vet or
 * adjust it, and then stores it in the cell.
 */
#include "appkit/ns_text_field.h"

#include <algorithm>

#include "appkit/recorder.h"
#include "foundation/text_wipe.h"

namespace {

// A selection kept within a text of `length` units.
NSRange clampedRange(NSRange range, NSUInteger length) {
  // With length 8, the range {5,10} becomes {5,3} and {12,2} becomes {8,0}. Taking the min of
  // location first keeps length - location from underflowing.
  NSUInteger location = std::min(range.location, length);
  return NSRange{location, std::min(range.length, length - location)};
}

}  // namespace

NSTextField::NSTextField() : NSTextField(NSRect{}) {}

NSTextField::NSTextField(NSRect frame) : NSTextField(frame, new NSTextFieldCell()) {}

// The field takes over the caller's reference to the cell. Its defaults are set on the cell
// directly, so they are not recorded.
NSTextField::NSTextField(NSRect frame, NSTextFieldCell* cell) : NSView(frame), cell_(cell) {
  cell_->editable_ = true;
  cell_->selectable_ = true;
  cell_->bezeled_ = true;
}

NSTextField::~NSTextField() { cell_->release(); }

void NSTextField::setCell(NSTextFieldCell* cell) {
  appkit_recorder::recordOn(this, "setCell:", appkit_recorder::describeObject(cell));
  // The call is recorded even when a null cell is then ignored.
  if (cell == nullptr) return;
  // Retaining before releasing keeps the cell alive when the same cell is set again.
  cell->retain();
  cell_->release();
  cell_ = cell;
  // Clamps the old selection to the new cell's text length.
  setSelectedRange(selection_);
}

void NSTextField::setStringValue(const icu::UnicodeString& text) {
  cell_->setStringValue(text, this);
  // The new text may be shorter than the old selection.
  setSelectedRange(selection_);
}

void NSTextField::setFormatter(NSFormatter* formatter) { cell_->setFormatter(formatter, this); }
void NSTextField::setAlignment(NSTextAlignment alignment) { cell_->setAlignment(alignment, this); }
void NSTextField::setEditable(bool editable) { cell_->setEditable(editable, this); }
void NSTextField::setSelectable(bool selectable) { cell_->setSelectable(selectable, this); }
void NSTextField::setBordered(bool bordered) { cell_->setBordered(bordered, this); }
void NSTextField::setBezeled(bool bezeled) { cell_->setBezeled(bezeled, this); }
void NSTextField::setBezelStyle(NSTextFieldBezelStyle style) { cell_->setBezelStyle(style, this); }
void NSTextField::setBackgroundColor(NSColor* color) { cell_->setBackgroundColor(color, this); }

bool NSTextField::becomeFirstResponder() {
  bool accepts = isEditable() || isSelectable();
  appkit_recorder::recordOn(this, "becomeFirstResponder", appkit_recorder::describe(accepts));
  return accepts;
}

bool NSTextField::replaceCharactersInRange(NSRange range, const icu::UnicodeString& replacement) {
  // Both texts may be what the user typed; the cell keeps its own copy of an
  // accepted edit.
  const ns_string::WipedText original = stringValue();
  // For the text "abc", the range {2,5} becomes {2,1}; replacing it with "XY" gives "abXY" and the
  // proposed caret {4,0}.
  const NSRange replaced = clampedRange(range, static_cast<NSUInteger>(original.length()));
  ns_string::WipedText proposed(original.text());
  proposed.replace(static_cast<int32_t>(replaced.location), static_cast<int32_t>(replaced.length), replacement);
  NSRange proposedSelection{replaced.location + static_cast<NSUInteger>(replacement.length()), 0};
  if (NSFormatter* f = cell_->formatter()) {
    // The formatter may rewrite the proposed text and selection through the pointers. A refusal
    // returns before the cell or the selection changes.
    if (!f->isPartialStringValid(&proposed.editableText(), &proposedSelection, original.text(), selection_, nullptr)) {
      return false;
    }
  }
  // storeString records no call, unlike setStringValue.
  cell_->storeString(proposed.text());
  // The selection is set after the store, so the clamp uses the new length.
  setSelectedRange(proposedSelection);
  return true;
}

void NSTextField::setSelectedRange(NSRange range) {
  selection_ = clampedRange(range, stringLength());
}

NSSecureTextField::NSSecureTextField() : NSSecureTextField(NSRect{}) {}

NSSecureTextField::NSSecureTextField(NSRect frame) : NSTextField(frame, new NSSecureTextFieldCell()) {}
