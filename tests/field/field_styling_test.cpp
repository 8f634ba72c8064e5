// Styling of the hosted field from the object's settings, read back through
// the calls the AppKit stand-in records: on each field class (the two the
// plug-in builds and the two focus-coloured subclasses), the border styles,
// the colour's bits, and the order in which the field is built and styled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appkit/appkit_seam.h"
#include "control/edit_np_object.h"
#include "control/field_styling.h"
#include "field_test_support.h"
#include "plugin/views/custom_text_field_formatter.h"
#include "plugin/views/focus_coloured_fields.h"
#include "platform/appkit_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using field_test::StandaloneObject;

class FieldStyling : public AppKitTest {
 protected:
  // A field of the class with a formatter, bound to `obj` as NPP_New binds it.
  template <class Field>
  static Retained<NSTextField> boundField(StandaloneObject& obj) {
    // The 848×480 frame is the same size HostedFieldBuild checks on the real field.
    Retained<NSTextField> field = Retained<NSTextField>::adopt(new Field(NSRect{{8, 8}, {848, 480}}));
    auto formatter = Retained<veilfield::CustomTextFieldFormatter>::adopt(new veilfield::CustomTextFieldFormatter);
    field->setFormatter(formatter.get());
    // settextfiled stores the field in obj.m_textfield. The calls made while building are then
    // cleared, so a test sees only the styling calls.
    veilfield::settextfiled(&obj, field.get());
    appkit_seam::clearCalls();
    return field;
  }

  // The three styling operations in NPP_New's order.
  static void styleAll(StandaloneObject& obj) {
    veilfield::settextfiledvacell(&obj);
    veilfield::settextfiledboard(&obj);
    veilfield::settextfiledbgc(&obj);
  }
};

TEST_F(FieldStyling, EachFieldClassWithTheDefaultSettings) {
  const struct {
    std::function<Retained<NSTextField>(StandaloneObject&)> make;
    const char* className;
    const char* newCell;  // the centred cell the field is given, or null
  } cases[] = {
      {boundField<NSTextField>, "NSTextField", nullptr},
      {boundField<NSSecureTextField>, "NSSecureTextField", nullptr},
      {boundField<veilfield::TextField>, "TextField", "QZVerticallyCenteredTextFieldCell"},
      {boundField<veilfield::SetTextfield>, "SetTextfield", "QZVerticallyCenteredSecTextFieldCell"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    StandaloneObject obj;  // centred cell 1, alignment 1 (left), border 3, white
    Retained<NSTextField> field = c.make(obj);
    ASSERT_STREQ(field->className(), c.className);
    NSFormatter* formatter = field->formatter();
    NSCell* oldCell = field->cell();
    styleAll(obj);

    std::vector<std::string> expected;
    // Only the two focus-coloured classes get the centred cell, and with it bezel, editing and
    // alignment. The default alignment 1 comes out as "setAlignment: 0".
    if (c.newCell != nullptr) {
      expected = {std::string("setCell: ") + c.newCell, "setBezeled: YES", "setEditable: YES", "setAlignment: 0"};
    }
    // The default border 3 gives "setBordered: NO", and white gives components "1 1 1 1".
    expected.insert(expected.end(), {"setBordered: NO", "setBackgroundColor: 1 1 1 1"});
    EXPECT_THAT(appkit_seam::callsOn(field.get()), ElementsAreArray(expected));

    if (c.newCell != nullptr) {
      NSTextFieldCell* cell = field->cell();
      ASSERT_NE(cell, oldCell);
      EXPECT_STREQ(cell->className(), c.newCell);
      EXPECT_EQ(appkit_seam::cellFlags(cell) & NSCellVerticalCenteringFlag, NSCellVerticalCenteringFlag);
      // The formatter moves to the new cell through setFormatter on the cell, so the field's own
      // call list has no setFormatter.
      EXPECT_THAT(appkit_seam::callsOn(cell), ElementsAre("setFormatter: CustomTextFieldFormatter"));
      EXPECT_EQ(field->formatter(), formatter) << "the new cell carries the field's formatter";
      // The focus colour follows the background colour.
      auto* coloured = dynamic_cast<veilfield::FocusColouredField<NSTextField>*>(field.get());
      auto* securedColoured = dynamic_cast<veilfield::FocusColouredField<NSSecureTextField>*>(field.get());
      NSColor* focusColour = coloured ? coloured->bgc() : securedColoured ? securedColoured->bgc() : nullptr;
      ASSERT_NE(focusColour, nullptr);
      EXPECT_EQ(focusColour, field->backgroundColor());
    } else {
      // Without a new cell, the field keeps the cell, and so the formatter, it was built with.
      EXPECT_EQ(field->cell(), oldCell);
    }
  }
}

TEST_F(FieldStyling, CentredCellFollowsAlignmentAndCanBeOff) {
  {
    StandaloneObject obj;
    // An alignment setting of 0 comes out as "setAlignment: 2".
    obj.m_align = 0;
    Retained<NSTextField> field = boundField<veilfield::TextField>(obj);
    veilfield::settextfiledvacell(&obj);
    EXPECT_THAT(appkit_seam::callsOn(field.get()),
                ElementsAre("setCell: QZVerticallyCenteredTextFieldCell", "setBezeled: YES", "setEditable: YES",
                            "setAlignment: 2"));
  }
  {
    StandaloneObject obj;
    // m_vcenter 0 turns the centred cell off, and with it the bezel, editing and alignment calls.
    obj.m_vcenter = 0;
    Retained<NSTextField> field = boundField<veilfield::SetTextfield>(obj);
    veilfield::settextfiledvacell(&obj);
    EXPECT_THAT(appkit_seam::callsOn(field.get()), IsEmpty());
  }
}

TEST_F(FieldStyling, BorderStyles) {
  const struct {
    int32_t border;
    bool borderedBefore;
    std::vector<std::string> calls;
  } cases[] = {
      {0, false, {"setBezelStyle: 0"}},
      {1, false, {"setBezelStyle: 1"}},
      {2, false, {"setBordered: YES"}},
      {3, false, {"setBordered: NO"}},
      {3, true, {}},  // a bordered field keeps its border
      {4, false, {}},
      {5, true, {}},
      {-1, false, {}},
      {INT32_MIN, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.border) + (c.borderedBefore ? " bordered" : ""));
    StandaloneObject obj;
    obj.m_border = c.border;
    Retained<NSTextField> field = boundField<NSTextField>(obj);
    if (c.borderedBefore) {
      field->setBordered(true);
      // Clears the setBordered call just made, so only what settextfiledboard does is checked.
      appkit_seam::clearCalls();
    }
    veilfield::settextfiledboard(&obj);
    EXPECT_THAT(appkit_seam::callsOn(field.get()), ElementsAreArray(c.calls));
  }
}

TEST_F(FieldStyling, BackgroundColourFromTheLowTwentyFourBits) {
  // Only the low 24 bits count: any top byte with 0x336699 gives 0x33, 0x66 and 0x99, that is
  // 51/255 = 0.2, 0.4 and 0.6, with alpha 1.
  for (uint32_t value : {0x336699u, 0xFF336699u, 0x01336699u, 0x80336699u}) {
    SCOPED_TRACE(value);
    StandaloneObject obj;
    // 0xFF336699 and 0x80336699 are negative as int32_t, and their low bits are read all the same.
    obj.m_bgcolor = static_cast<int32_t>(value);
    Retained<NSTextField> field = boundField<NSSecureTextField>(obj);
    veilfield::settextfiledbgc(&obj);
    EXPECT_THAT(appkit_seam::callsOn(field.get()), ElementsAre("setBackgroundColor: 0.2 0.4 0.6 1"));
    const NSColor* colour = field->backgroundColor();
    ASSERT_NE(colour, nullptr);
    EXPECT_DOUBLE_EQ(colour->redComponent(), 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(colour->greenComponent(), 0x66 / 255.0);
    EXPECT_DOUBLE_EQ(colour->blueComponent(), 0x99 / 255.0);
    EXPECT_DOUBLE_EQ(colour->alphaComponent(), 1.0);
  }
}

TEST_F(FieldStyling, WithoutAFieldNothingHappens) {
  StandaloneObject obj;
  obj.m_border = 2;
  obj.m_align = 0;
  // No field was bound to obj, so even non-default border and alignment record nothing, and a null
  // object records nothing either.
  styleAll(obj);
  veilfield::settextfiledbgc(nullptr);
  veilfield::settextfiledboard(nullptr);
  veilfield::settextfiledvacell(nullptr);
  // calls() covers every object, not just one field.
  EXPECT_THAT(appkit_seam::calls(), IsEmpty());
}

// NPP_New in Core Animation mode: the field, its centred cell, bezel,
// editing, alignment and formatter, then the styling in its order.
class HostedFieldBuild : public testing_support::PluginHarness {
  testing_support::RecordingScope recording_;
};

TEST_F(HostedFieldBuild, BuiltThenStyledInOrder) {
  gestalt_seam::setSystemVersion(10, 12, 6);
  const struct {
    std::vector<testing_support::Param> params;
    const char* fieldClass;
    const char* cellClass;
    const char* alignment;
    const char* colour;
  } cases[] = {
      {{}, "NSSecureTextField", "QZVerticallyCenteredSecTextFieldCell", "setAlignment: 0",
       "setBackgroundColor: 1 1 1 1"},
      {{{"input0", "1"}, {"input14", "0"}, {"input15", "3368601"}}, "NSTextField",
       "QZVerticallyCenteredTextFieldCell", "setAlignment: 2", "setBackgroundColor: 0.2 0.4 0.6 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldClass);
    // Reset for each case, so one instance's calls aren't mixed with the next one's.
    appkit_seam::reset();
    veilhost::Instance& instance = newInstance(c.params);
    ASSERT_TRUE(instance.alive());
    ASSERT_EQ(instance.drawingModel(), NPDrawingModelCoreAnimation);
    NSTextField* field = record(instance)->textField;
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->className(), c.fieldClass);
    EXPECT_EQ(object(instance)->m_textfield, field);
    // The build comes first, with setFormatter on the field itself after alignment, and then the
    // border and colour styling.
    EXPECT_THAT(appkit_seam::callsOn(field),
                ElementsAre(std::string("setCell: ") + c.cellClass, "setBezeled: YES", "setEditable: YES",
                            c.alignment, "setFormatter: CustomTextFieldFormatter", "setBordered: NO", c.colour));
    EXPECT_EQ(appkit_seam::cellFlags(field->cell()) & NSCellVerticalCenteringFlag, NSCellVerticalCenteringFlag);
    EXPECT_EQ(field->frame().size.width, 848);
    EXPECT_EQ(field->frame().size.height, 480);
    // Destroyed before the next case creates its own instance.
    instance.destroy();
  }
}

}  // namespace
