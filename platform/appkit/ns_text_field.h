// Text fields: a view shell over its cell, which holds the value and the
// look. NSSecureTextField masks its text. Subclasses override drawRect,
// becomeFirstResponder and resignFirstResponder and report their own class
// name.
#pragma once

#include "appkit/ns_text_field_cell.h"
#include "appkit/ns_view.h"

class NSTextField : public NSView {
 public:
  // A field (init / initWithFrame:) with a new NSTextFieldCell that is
  // editable, selectable and bezeled, without border, with the empty text.
  NSTextField();
  explicit NSTextField(NSRect frame);

  NSTextFieldCell* cell() const { return cell_; }
  // Retains the new cell and releases the old one; the field then has the new
  // cell's text and settings. A null cell is ignored.
  void setCell(NSTextFieldCell* cell);

  // These forward to the cell (see NSCell / NSTextFieldCell); the calls are
  // recorded on the field.
  ns_string::WipedText stringValue() const { return cell_->stringValue(); }
  // The length of stringValue(), without a copy of the text (NSCell::stringLength).
  NSUInteger stringLength() const { return cell_->stringLength(); }
  void setStringValue(const icu::UnicodeString& text);
  NSFormatter* formatter() const { return cell_->formatter(); }
  void setFormatter(NSFormatter* formatter);
  NSTextAlignment alignment() const { return cell_->alignment(); }
  void setAlignment(NSTextAlignment alignment);
  bool isEditable() const { return cell_->isEditable(); }
  void setEditable(bool editable);
  bool isSelectable() const { return cell_->isSelectable(); }
  void setSelectable(bool selectable);
  bool isBordered() const { return cell_->isBordered(); }
  void setBordered(bool bordered);
  bool isBezeled() const { return cell_->isBezeled(); }
  void setBezeled(bool bezeled);
  NSTextFieldBezelStyle bezelStyle() const { return cell_->bezelStyle(); }
  void setBezelStyle(NSTextFieldBezelStyle style);
  NSColor* backgroundColor() const { return cell_->backgroundColor(); }
  void setBackgroundColor(NSColor* color);

  // Answers YES (recorded) when the field is editable or selectable, else NO.
  bool becomeFirstResponder() override;

  // The field editor's edit: replaces the characters in `range` (clamped to
  // the text) with `replacement`. The formatter, when there is one, vets the
  // proposed text first (isPartialStringValid, with the caret after the
  // replacement as the proposed selection). Answers true when the edit is
  // taken (the text and selection become what the formatter accepted) and
  // false when it is refused (nothing changes). Not recorded.
  bool replaceCharactersInRange(NSRange range, const icu::UnicodeString& replacement);
  // The field editor's selection, in UTF-16 units; kept within the text.
  NSRange selectedRange() const { return selection_; }
  void setSelectedRange(NSRange range);

  const char* className() const override { return "NSTextField"; }

 protected:
  // Takes over the caller's reference to `cell`.
  NSTextField(NSRect frame, NSTextFieldCell* cell);
  ~NSTextField() override;

 private:
  NSTextFieldCell* cell_;
  NSRange selection_{0, 0};
};

class NSSecureTextField : public NSTextField {
 public:
  // As NSTextField, with an NSSecureTextFieldCell.
  NSSecureTextField();
  explicit NSSecureTextField(NSRect frame);

  const char* className() const override { return "NSSecureTextField"; }

 protected:
  ~NSSecureTextField() override = default;
};
