// The text view a window lends its text fields as field editor: while a field
// is first responder, the editor edits that field's text. Its text and
// selection are the field's (NSTextField::stringValue, selectedRange), and
// every edit goes through the field's formatter
// (NSTextField::replaceCharactersInRange).
//
// Keys (keyDown:): Delete (51) deletes the selection or the character before
// the caret, Forward Delete (117) the selection or the character after it;
// Left (123) and Right (124) move the caret one character, or to the start /
// end of a selection; Up (126) and Down (125) move it to the start / end of
// the text. Any other key types the printable characters of the event's
// characters over the selection; control characters, Delete and the function
// keys' private-use characters (U+F700 to U+F8FF) are dropped, and a key with
// Command held types nothing (it is a key equivalent). A key-up changes
// nothing. Every key event is recorded while recording is on
// (NSResponder::keyDown / keyUp).
#pragma once

#include "appkit/ns_view.h"
#include "foundation/text_wipe.h"

class NSTextField;

class NSTextView : public NSView {
 public:
  // A plain text view, or a field editor when `fieldEditor` is YES.
  explicit NSTextView(bool fieldEditor = false) : fieldEditor_(fieldEditor) {}

  bool isFieldEditor() const { return fieldEditor_; }
  // The field being edited; null while the editor edits nothing.
  NSTextField* delegate() const { return field_; }

  // The edited field's text (a copy that wipes itself); empty while it edits
  // nothing.
  ns_string::WipedText string() const;
  // The length of string(), without a copy of the text; 0 while it edits
  // nothing.
  NSUInteger stringLength() const;
  // The edited field's selection; {0, 0} while it edits nothing.
  NSRange selectedRange() const;
  // Records the range asked for, then sets the field's selection (kept within
  // its text). Nothing else while the editor edits nothing.
  void setSelectedRange(NSRange range);

  void keyDown(NSEvent* event) override;

  const char* className() const override { return "NSTextView"; }

 protected:
  ~NSTextView() override;

 private:
  friend class NSWindow;

  // Starts editing `field` (retained) with its whole text selected; stops
  // editing the previous one.
  void startEditing(NSTextField* field);
  void stopEditing();

  void deleteBackward();
  void deleteForward();
  void moveCaret(uint16_t keyCode);
  void insertText(const icu::UnicodeString& characters);

  bool fieldEditor_;
  NSTextField* field_ = nullptr;  // one reference while editing
};
