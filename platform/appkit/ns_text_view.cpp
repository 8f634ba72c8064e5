/*
 * Acts as a field editor: it retains one text field while editing and turns key-down events into
 * edits of that field's text and selection. Deletions and insertions go through the field's
 * replaceCharactersInRange, so a formatter can refuse them; arrow keys only move the caret. Steps
 * over characters treat a surrogate pair as one character. Keys have an effect only after
 * startEditing; stopEditing, which the destructor also runs, releases the field.
 */
#include "appkit/ns_text_view.h"

#include <unicode/utf16.h>

#include "appkit/ns_event.h"
#include "appkit/ns_text_field.h"
#include "appkit/recorder.h"
#include "carbon/virtual_key_codes.h"
#include "foundation/text_wipe.h"

namespace {

// Control characters, DEL and the range 0xF700 to 0xF8FF are not inserted.
bool isTypable(UChar32 c) {
  if (c < 0x20 || c == 0x7F) return false;
  return c < 0xF700 || c > 0xF8FF;  // the function keys' characters
}

// Position one character before / after `index`, a surrogate pair counting
// as one character.
NSUInteger characterBefore(const icu::UnicodeString& text, NSUInteger index) {
  // For "a" followed by a surrogate pair in units 1 and 2, starting from index 3 the trail at 2
  // and the lead at 1 give 1.
  if (index == 0) return 0;
  NSUInteger i = index - 1;
  if (i > 0 && U16_IS_TRAIL(text.charAt(static_cast<int32_t>(i))) &&
      U16_IS_LEAD(text.charAt(static_cast<int32_t>(i - 1)))) {
    --i;
  }
  return i;
}

NSUInteger characterAfter(const icu::UnicodeString& text, NSUInteger index) {
  const auto length = static_cast<NSUInteger>(text.length());
  if (index >= length) return length;
  NSUInteger i = index + 1;
  // In the same text, starting from 1 the lead at 1 and the trail at 2 give 3; a lone lead moves
  // one unit.
  if (i < length && U16_IS_LEAD(text.charAt(static_cast<int32_t>(index))) &&
      U16_IS_TRAIL(text.charAt(static_cast<int32_t>(i)))) {
    ++i;
  }
  return i;
}

}  // namespace

// Releases the field that is still being edited.
NSTextView::~NSTextView() { stopEditing(); }

ns_string::WipedText NSTextView::string() const {
  return field_ != nullptr ? field_->stringValue() : ns_string::WipedText();
}

NSUInteger NSTextView::stringLength() const { return field_ != nullptr ? field_->stringLength() : 0; }

NSRange NSTextView::selectedRange() const { return field_ != nullptr ? field_->selectedRange() : NSRange{0, 0}; }

void NSTextView::setSelectedRange(NSRange range) {
  appkit_recorder::recordOn(this, "setSelectedRange:", appkit_recorder::describe(range));
  // The call is recorded even when there is no field, and nothing else then happens.
  if (field_ != nullptr) field_->setSelectedRange(range);
}

void NSTextView::startEditing(NSTextField* field) {
  // Retaining before stopEditing keeps the field alive when editing restarts with the same field.
  if (field != nullptr) field->retain();
  stopEditing();
  field_ = field;
  // Editing starts with the whole text selected.
  if (field_ != nullptr) field_->setSelectedRange(NSRange{0, field_->stringLength()});
}

void NSTextView::stopEditing() {
  // field_ is set to null before the release.
  if (field_ != nullptr) std::exchange(field_, nullptr)->release();
}

void NSTextView::keyDown(NSEvent* event) {
  // The responder call happens first for every event, including those ignored below.
  NSResponder::keyDown(event);
  // Without a field, or with a field that is not editable, all keys are ignored, arrows included.
  if (event == nullptr || field_ == nullptr || !field_->isEditable()) return;
  switch (event->keyCode()) {
    case kVK_Delete: deleteBackward(); return;
    case kVK_ForwardDelete: deleteForward(); return;
    case kVK_LeftArrow:
    case kVK_RightArrow:
    case kVK_UpArrow:
    case kVK_DownArrow: moveCaret(event->keyCode()); return;
    default: break;
  }
  // Events with the Command key are not typed.
  if ((event->modifierFlags() & NSEventModifierFlagCommand) != 0) return;
  insertText(event->characters());
}

void NSTextView::deleteBackward() {
  NSRange selection = field_->selectedRange();
  if (selection.length == 0) {
    // With an empty selection, the character before the caret becomes the range; at index 0 the
    // range stays empty and nothing is deleted.
    const NSUInteger start = characterBefore(field_->stringValue().text(), selection.location);
    selection = NSRange{start, selection.location - start};
  }
  if (selection.length > 0) field_->replaceCharactersInRange(selection, icu::UnicodeString());
}

void NSTextView::deleteForward() {
  NSRange selection = field_->selectedRange();
  if (selection.length == 0) {
    // At the end of the text, characterAfter returns the length, so the length stays 0.
    selection.length = characterAfter(field_->stringValue().text(), selection.location) - selection.location;
  }
  if (selection.length > 0) field_->replaceCharactersInRange(selection, icu::UnicodeString());
}

void NSTextView::moveCaret(uint16_t keyCode) {
  const NSRange selection = field_->selectedRange();
  const NSUInteger end = selection.location + selection.length;
  NSUInteger caret = selection.location;
  // Only a step over one character reads the text (a character may take two
  // units); the others need its length at most.
  switch (keyCode) {
    case kVK_LeftArrow:
      // A non-empty selection collapses to its start; otherwise the caret steps back one
      // character.
      caret = selection.length > 0 ? selection.location : characterBefore(field_->stringValue().text(), caret);
      break;
    case kVK_RightArrow:
      caret = selection.length > 0 ? end : characterAfter(field_->stringValue().text(), caret);
      break;
    case kVK_UpArrow: caret = 0; break;
    // Down arrow, the only other key sent here, moves to the end of the text.
    default: caret = field_->stringLength(); break;
  }
  field_->setSelectedRange(NSRange{caret, 0});
}

void NSTextView::insertText(const icu::UnicodeString& characters) {
  // The typed characters, with room for all of them before the first.
  ns_string::WipedText typed;
  // The full length is reserved up front, so appends need no growth; filtering only makes the
  // result shorter.
  typed.reserve(characters.length());
  for (int32_t i = 0; i < characters.length();) {
    const UChar32 c = characters.char32At(i);
    if (isTypable(c)) typed.append(c);
    // Steps by the code point's unit count, so a surrogate pair is read once.
    i += U16_LENGTH(c);
  }
  // Replaces the current selection. When nothing typable remains, no edit is made.
  if (!typed.isEmpty()) field_->replaceCharactersInRange(field_->selectedRange(), typed.text());
}
