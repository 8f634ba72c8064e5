/*
 * Builds the Core Animation mode's AppKit objects for one instance and links them into a layer
 * tree. buildHostedField makes the field with its cell and formatter, plus an off-screen panel. It
 * stores them in the record, then passes the field to the script object's binding and styling
 * calls. setupLayerHierarchy runs later from NPP_GetValue; it makes the field the panel's content
 * view and puts the field's layer under a new root layer.
 */
#include "plugin/hosted_field.h"

#include "appkit/ns_color.h"
#include "appkit/ns_text_field.h"
#include "control/edit_np_object.h"
#include "control/field_styling.h"
#include "plugin/views/custom_text_field_formatter.h"
#include "plugin/views/editor_panel.h"
#include "plugin/views/vertically_centered_cells.h"
#include "quartzcore/ca_layer.h"

namespace veilfield {

namespace {

constexpr NSRect kFieldFrame{{8, 8}, {848, 480}};
constexpr NSRect kPanelContentRect{{8, 8}, {500, 480}};

// Field is the concrete field class and Cell its matching cell class; the secure pair is chosen
// when the object is not plain text.
template <class Field, class Cell>
NSTextField* makeField() {
  auto* field = new Field(kFieldFrame);
  Retained<Cell> cell = Retained<Cell>::adopt(new Cell(icu::UnicodeString()));
  cell.get()->setVerticalCentering(true);
  field->setCell(cell.get());
  return field;
}

}  // namespace

void buildHostedField(InstanceRecord& record) {
  NPObject* obj = record.scriptObject;
  NSTextField* field = isplaintext(obj) != 0
                           ? makeField<NSTextField, QZVerticallyCenteredTextFieldCell>()
                           : makeField<NSSecureTextField, QZVerticallyCenteredSecTextFieldCell>();
  record.textField = field;  // the record owns the one reference
  field->setBezeled(true);
  field->setEditable(true);
  // A Cursor value of 0 centres the text; any other value aligns it left.
  field->setAlignment(Cursor(obj) == 0 ? NSCenterTextAlignment : NSLeftTextAlignment);
  Retained<CustomTextFieldFormatter> formatter = Retained<CustomTextFieldFormatter>::adopt(new CustomTextFieldFormatter);
  formatter.get()->setInstance(obj);
  field->setFormatter(formatter.get());

  // Never ordered on screen; NPP_SetWindow keeps it the size of the plug-in area.
  record.panel = new EditorPanel(kPanelContentRect, NSWindowStyleMaskBorderless, NSBackingStoreBuffered, false);
  record.panel->setBackgroundColor(NSColor::yellowColor().get());

  // These calls come only after the field, panel and formatter are already in the record, so an
  // exception from them leaves everything where releaseInstance will find it.
  settextfiled(obj, field);
  settextfiledvacell(obj);
  settextfiledboard(obj);
  settextfiledbgc(obj);
}

// Each step tolerates a missing panel or field, but a root layer is made in every case, so the
// host is always handed a layer.
void setupLayerHierarchy(InstanceRecord& record) {
  record.layer = new CALayer;
  EditorPanel* panel = record.panel;
  NSTextField* field = record.textField;
  if (panel != nullptr) {
    panel->setIsActive(false);
    panel->setBecomesKeyOnlyIfNeeded(true);
  }
  if (field == nullptr) return;
  // wantsLayer is set before layer() is read, so the field has a backing layer to place under the
  // root.
  field->setWantsLayer(true);
  if (panel != nullptr) panel->setContentView(field);
  record.layer->addSublayer(field->layer());
}

}  // namespace veilfield
