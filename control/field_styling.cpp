/*
 * Applies the object's style settings (background colour, border, vertical centring and alignment)
 * to its hosted text field. Each entry point finds the field through fieldOf and does nothing when
 * there is none. The colour also goes to the focus-coloured field classes TextField and
 * SetTextfield, so they can paint it while focused. Vertical centring replaces the field's cell
 * with a centred cell of the matching class, and that is the only place where the alignment is
 * applied.
 */
#include "control/field_styling.h"

#include "appkit/ns_color.h"
#include "appkit/ns_text_field.h"
#include "control/editorplugin.h"
#include "plugin/views/focus_coloured_fields.h"
#include "plugin/views/vertically_centered_cells.h"

namespace veilfield {

namespace {

// Null when npobj is not an editorplugin or has no hosted field, which makes every caller return
// early.
NSTextField* fieldOf(NPObject* npobj) {
  editorplugin* obj = asEditorPlugin(npobj);
  return obj ? obj->m_textfield : nullptr;
}

template <class Cell>
void replaceCell(NSTextField* field, int32_t align) {
  // The new cell starts with an empty string and takes over the old formatter, so input formatting
  // still works after the swap.
  Retained<Cell> cell = Retained<Cell>::adopt(new Cell(icu::UnicodeString()));
  cell.get()->setVerticalCentering(true);
  cell.get()->setFormatter(field->formatter());
  field->setCell(cell.get());
  field->setBezeled(true);
  field->setEditable(true);
  // Alignment 0 centres the text; any other value aligns it left.
  field->setAlignment(align == 0 ? NSCenterTextAlignment : NSLeftTextAlignment);
}

}  // namespace

void settextfiledbgc(NPObject* npobj) {
  NSTextField* field = fieldOf(npobj);
  if (field == nullptr) return;
  // The setting holds 0xRRGGBB. For example, 0x336699 gives red 0x33/255 = 0.2, green 0x66/255 =
  // 0.4 and blue 0x99/255 = 0.6. The top byte is ignored and alpha is always 1.
  const auto colour = static_cast<uint32_t>(asEditorPlugin(npobj)->m_bgcolor);
  Retained<NSColor> background = NSColor::colorWithCalibratedRed(((colour >> 16) & 0xFF) / 255.0,
                                                                 ((colour >> 8) & 0xFF) / 255.0,
                                                                 (colour & 0xFF) / 255.0, 1.0);
  field->setBackgroundColor(background.get());
  // The focus-coloured fields also paint the colour while focused.
  if (auto* coloured = dynamic_cast<TextField*>(field)) {
    coloured->setM_bgc(background.get());
  } else if (auto* secure = dynamic_cast<SetTextfield*>(field)) {
    secure->setM_bgc(background.get());
  }
}

void settextfiledboard(NPObject* npobj) {
  NSTextField* field = fieldOf(npobj);
  if (field == nullptr) return;
  // Border 0 gives a square bezel, 1 a rounded bezel and 2 a plain border; values above 3 change
  // nothing.
  switch (asEditorPlugin(npobj)->m_border) {
    case 0: field->setBezelStyle(NSTextFieldSquareBezel); break;
    case 1: field->setBezelStyle(NSTextFieldRoundedBezel); break;
    case 2: field->setBordered(true); break;
    case 3:
      if (!field->isBordered()) field->setBordered(false);
      break;
    default: break;
  }
}

void settextfiledvacell(NPObject* npobj) {
  NSTextField* field = fieldOf(npobj);
  if (field == nullptr) return;
  const editorplugin* obj = asEditorPlugin(npobj);
  // When vertical centring is 0 the existing cell is kept, so alignment has no effect.
  if (obj->m_vcenter == 0) return;
  // Only the focus-coloured fields take a centred cell: the plain one a plain
  // cell, the secure one a secure cell.
  if (dynamic_cast<TextField*>(field) != nullptr) {
    replaceCell<QZVerticallyCenteredTextFieldCell>(field, obj->m_align);
  } else if (dynamic_cast<SetTextfield*>(field) != nullptr) {
    replaceCell<QZVerticallyCenteredSecTextFieldCell>(field, obj->m_align);
  }
}

}  // namespace veilfield
