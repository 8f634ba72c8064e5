// Text fields that paint a background colour while they are first responder:
// TextField (plain) and SetTextfield (secure). The styling recognises them by
// their type (a dynamic_cast to one of the two classes).
#pragma once

#include "appkit/ns_color.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_text_field.h"

namespace veilfield {

template <class Field>
class FocusColouredField : public Field {
 public:
  using Field::Field;

  // Fills the dirty rectangle with m_bgc while focused, then draws the field.
  void drawRect(NSRect dirtyRect) override {
    if (m_bfocus && m_bgc.get() != nullptr) {
      m_bgc.get()->set();
      NSRectFill(dirtyRect);
    }
    Field::drawRect(dirtyRect);
  }
  bool becomeFirstResponder() override {
    bool accepted = Field::becomeFirstResponder();
    if (accepted) m_bfocus = true;
    return accepted;
  }
  bool resignFirstResponder() override {
    bool accepted = Field::resignFirstResponder();
    if (accepted) m_bfocus = false;
    return accepted;
  }
  NSColor* bgc() const { return m_bgc.get(); }
  // Keeps the new colour and releases the old one.
  void setM_bgc(NSColor* colour) { m_bgc = Retained<NSColor>::retain(colour); }

 protected:
  ~FocusColouredField() override = default;

 private:
  Retained<NSColor> m_bgc;
  bool m_bfocus = false;
};

class TextField : public FocusColouredField<NSTextField> {
 public:
  using FocusColouredField::FocusColouredField;
  const char* className() const override { return "TextField"; }

 protected:
  ~TextField() override = default;
};

class SetTextfield : public FocusColouredField<NSSecureTextField> {
 public:
  using FocusColouredField::FocusColouredField;
  const char* className() const override { return "SetTextfield"; }

 protected:
  ~SetTextfield() override = default;
};

}  // namespace veilfield
