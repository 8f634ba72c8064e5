// Cells: the part of a text field that holds its value and its look (text,
// formatter, alignment, editable, border, bezel, background colour). A field
// forwards these to its cell, so a field given a new cell takes on the new
// cell's settings.
#pragma once

#include <cstdint>

#include "appkit/ns_color.h"
#include "appkit/ns_formatter.h"
#include "appkit/ns_object.h"
#include "foundation/ns_geometry.h"
#include "foundation/text_wipe.h"

class NSCell;
class NSTextField;

namespace appkit_seam {
uint32_t cellFlags(const NSCell* cell);
}

typedef NSUInteger NSTextAlignment;
enum : NSTextAlignment {
  NSLeftTextAlignment = 0,
  NSRightTextAlignment = 1,
  NSCenterTextAlignment = 2,
  NSJustifiedTextAlignment = 3,
  NSNaturalTextAlignment = 4
};

typedef NSUInteger NSTextFieldBezelStyle;
enum : NSTextFieldBezelStyle { NSTextFieldSquareBezel = 0, NSTextFieldRoundedBezel = 1 };

// Bit of the cell flag word `_cFlags` that makes the cell draw its text
// centred in its height.
inline constexpr uint32_t NSCellVerticalCenteringFlag = 0x40;

class NSCell : public NSObject {
 public:
  // A text cell showing `text` (initTextCell:): not editable, not selectable,
  // no border, no bezel, natural alignment, no formatter.
  explicit NSCell(const icu::UnicodeString& text = icu::UnicodeString());

  // The text shown: with a formatter, its stringForObjectValue of the value
  // (empty when it answers none); without one, the value itself. It may be
  // what the user typed, so the copy wipes itself.
  ns_string::WipedText stringValue() const;
  // The length of stringValue() in UTF-16 units, read without copying the
  // text: a cell without a formatter answers its value's length; a
  // formatter's text that is the value itself (sharing its storage) is let go
  // as it is, any other wiped.
  NSUInteger stringLength() const;
  // Sets the value from text: with a formatter, the value its
  // getObjectValue makes of `text` (the text itself when it fails).
  void setStringValue(const icu::UnicodeString& text) { setStringValue(text, this); }
  const ObjectValue& objectValue() const { return value_; }

  NSFormatter* formatter() const { return formatter_; }
  // Retains the new formatter and releases the old one.
  void setFormatter(NSFormatter* formatter) { setFormatter(formatter, this); }

  NSTextAlignment alignment() const { return alignment_; }
  void setAlignment(NSTextAlignment alignment) { setAlignment(alignment, this); }
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { setEditable(editable, this); }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { setSelectable(selectable, this); }
  bool isBordered() const { return bordered_; }
  void setBordered(bool bordered) { setBordered(bordered, this); }
  bool isBezeled() const { return bezeled_; }
  void setBezeled(bool bezeled) { setBezeled(bezeled, this); }

  const char* className() const override { return "NSCell"; }

 protected:
  ~NSCell() override;

  // The cell's private flag word; subclasses set NSCellVerticalCenteringFlag
  // in it to centre the text vertically.
  uint32_t _cFlags = 0;

 private:
  friend class NSTextField;
  friend uint32_t appkit_seam::cellFlags(const NSCell* cell);

  // The setters, recording the call on `caller` (the cell, or the field that
  // forwards to it).
  void setStringValue(const icu::UnicodeString& text, const NSObject* caller);
  void setFormatter(NSFormatter* formatter, const NSObject* caller);
  void setAlignment(NSTextAlignment alignment, const NSObject* caller);
  void setEditable(bool editable, const NSObject* caller);
  void setSelectable(bool selectable, const NSObject* caller);
  void setBordered(bool bordered, const NSObject* caller);
  void setBezeled(bool bezeled, const NSObject* caller);
  // Takes the text as the value without recording a call. The old value's
  // storage is wiped first, as it is when the cell goes.
  void storeString(const icu::UnicodeString& text);

  ObjectValue value_;
  NSFormatter* formatter_ = nullptr;
  NSTextAlignment alignment_ = NSNaturalTextAlignment;
  bool editable_ = false;
  bool selectable_ = false;
  bool bordered_ = false;
  bool bezeled_ = false;
};

class NSTextFieldCell : public NSCell {
 public:
  explicit NSTextFieldCell(const icu::UnicodeString& text = icu::UnicodeString()) : NSCell(text) {}

  // Null until a colour is set.
  NSColor* backgroundColor() const { return backgroundColor_; }
  // Retains the new colour and releases the old one.
  void setBackgroundColor(NSColor* color) { setBackgroundColor(color, this); }
  NSTextFieldBezelStyle bezelStyle() const { return bezelStyle_; }
  void setBezelStyle(NSTextFieldBezelStyle style) { setBezelStyle(style, this); }

  const char* className() const override { return "NSTextFieldCell"; }

 protected:
  ~NSTextFieldCell() override;

 private:
  friend class NSTextField;

  void setBackgroundColor(NSColor* color, const NSObject* caller);
  void setBezelStyle(NSTextFieldBezelStyle style, const NSObject* caller);

  NSColor* backgroundColor_ = nullptr;
  NSTextFieldBezelStyle bezelStyle_ = NSTextFieldSquareBezel;
};

// The cell of a secure field: it shows its text masked.
class NSSecureTextFieldCell : public NSTextFieldCell {
 public:
  explicit NSSecureTextFieldCell(const icu::UnicodeString& text = icu::UnicodeString()) : NSTextFieldCell(text) {}

  const char* className() const override { return "NSSecureTextFieldCell"; }

 protected:
  ~NSSecureTextFieldCell() override = default;
};
