// Colour, border and cell settings restyle the hosted field of the Core
// Animation mode at once; the self-drawn field takes no style settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/appkit_seam.h"
#include "support/plugin_harness.h"
#include "support/recording_scope.h"

namespace {

using veilhost::Value;
using Calls = std::vector<std::string>;

class FieldRestyling : public testing_support::PluginHarness {
 protected:
  // A Core Animation instance whose field has been built; the call log then
  // starts empty.
  veilhost::Instance& hostedInstance(const std::vector<testing_support::Param>& params = {}) {
    // The system version is set before the instance is created because the drawing model checked
    // next follows from it: 10.12 gives Core Animation here, while SelfDrawnFieldTakesNoStyle sets
    // no version and asserts CoreGraphics.
    gestalt_seam::setSystemVersion(10, 12, 6);
    veilhost::Instance& instance = newInstance(params);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void and this helper returns a reference.
    EXPECT_EQ(instance.drawingModel(), NPDrawingModelCoreAnimation);
    EXPECT_NE(record(instance)->textField, nullptr);
    // Building the field makes its own AppKit calls; clearing them here lets each test compare
    // only the calls its settings cause.
    appkit_seam::clearCalls();
    return instance;
  }

 private:
  // Held as a member so a RecordingScope exists for the whole of each test run with this fixture.
  testing_support::RecordingScope recording_;
};

const std::string kWhite = "setBackgroundColor: 1 1 1 1";
// Worked from the value: 0x33 is 51 and 51/255 is 0.2, 0x66 is 102 (0.4), 0x99 is 153 (0.6), with
// alpha fixed at 1.
const std::string kColour = "setBackgroundColor: 0.2 0.4 0.6 1";  // 0x336699
const std::string kNotBordered = "setBordered: NO";  // border style 3 on a field without a border

// The cases show that only the low 24 bits choose the colour (0x7F336699 gives the same call as
// 0x336699), that 3368601.0 is 0x336699 as a double, and that a cell change re-applies the stored
// border and colour, here the defaults 3 and 0xFFFFFF.
TEST_F(FieldRestyling, StyleSettingsRestyleTheHostedFieldAtOnce) {
  const struct {
    const char* what;
    const char* name;
    Value value;
    Calls expected;
  } cases[] = {
      {"colour", "input15", Value::int32(0x336699), {kColour}},
      {"colour with high bits", "input15", Value::int32(0x7F336699), {kColour}},
      {"colour as a double", "input15", Value::number(3368601.0), {kColour}},
      {"negative colour stores black", "input15", Value::int32(-1), {"setBackgroundColor: 0 0 0 1"}},
      {"colour as a string: refused", "input15", Value::string("3368601"), {}},
      {"square bezel", "input16", Value::int32(0), {"setBezelStyle: 0"}},
      {"rounded bezel", "input16", Value::number(1.5), {"setBezelStyle: 1"}},
      {"border", "input16", Value::int32(2), {"setBordered: YES"}},
      {"default border style", "input16", Value::int32(3), {kNotBordered}},
      {"unknown border style", "input16", Value::int32(5), {}},
      {"negative border stores 0", "input16", Value::int32(-1), {"setBezelStyle: 0"}},
      {"border as a boolean: refused", "input16", Value::boolean(true), {}},
      // The built field's class takes no new cell; border and colour are re-applied.
      {"cell", "input17", Value::int32(1), {kNotBordered, kWhite}},
      {"cell off", "input17", Value::number(0.0), {kNotBordered, kWhite}},
      {"cell as a string: refused", "input17", Value::string("1"), {}},
      {"alignment restyles nothing", "input14", Value::int32(0), {}},
      {"other settings restyle nothing", "input4", Value::int32(5), {}},
  };
  // Each case gets a new instance, so a setting from an earlier case never shapes a later case's
  // expected calls.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = hostedInstance();
    veilhost::ScriptObject& obj = page(instance);
    // The write answers true even for a refused type; refusal shows only as an empty call list.
    EXPECT_TRUE(obj.setProperty(c.name, c.value));
    // The whole list is compared, so both the number of calls and their order count.
    EXPECT_EQ(appkit_seam::callsOn(record(instance)->textField), c.expected);
  }
}

// Unlike the "cell" case above, which re-applied the defaults, the cell change here re-applies
// border 2 and colour 0x336699, stored before the log was cleared.
TEST_F(FieldRestyling, LaterChangesUseEverySettingStoredSoFar) {
  veilhost::Instance& instance = hostedInstance({{"input0", "1"}});  // a plain field behaves alike
  veilhost::ScriptObject& obj = page(instance);
  obj.setProperty("input16", Value::int32(2));
  obj.setProperty("input15", Value::int32(0x336699));
  appkit_seam::clearCalls();
  obj.setProperty("input17", Value::int32(1));
  EXPECT_EQ(appkit_seam::callsOn(record(instance)->textField), (Calls{"setBordered: YES", kColour}));
}

// The embed parameters arrive as text: "3368601" is 0x336699 in decimal, and is taken here
// although a script string for input15 is refused.
TEST_F(FieldRestyling, EmbeddedStylesAreAppliedWhenTheFieldIsBuilt) {
  gestalt_seam::setSystemVersion(10, 12, 6);
  veilhost::Instance& instance = newInstance({{"input16", "2"}, {"input15", "3368601"}});
  Calls calls = appkit_seam::callsOn(record(instance)->textField);
  // Only the last two calls are compared, because building the field makes other calls first.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"setBordered: YES", kColour}));
}

// No field is hosted, so the test checks that no AppKit call at all is made, not just none on a
// field.
TEST_F(FieldRestyling, SelfDrawnFieldTakesNoStyle) {
  veilhost::Instance& instance = newInstance();
  ASSERT_EQ(instance.drawingModel(), NPDrawingModelCoreGraphics);
  veilhost::ScriptObject& obj = page(instance);
  appkit_seam::clearCalls();
  EXPECT_TRUE(obj.setProperty("input15", Value::int32(0x336699)));
  EXPECT_TRUE(obj.setProperty("input16", Value::int32(2)));
  EXPECT_TRUE(obj.setProperty("input17", Value::int32(1)));
  EXPECT_TRUE(appkit_seam::calls().empty());
  EXPECT_EQ(obj.getProperty("input15").result, Value::int32(0x336699));  // stored all the same
}

// After destroy, the writes still answer true, yet no AppKit call is made on any object.
TEST_F(FieldRestyling, NothingIsRestyledOnceTheInstanceIsGone) {
  // The page may keep the object after the instance is destroyed; its field
  // is gone with the instance.
  veilhost::Instance& instance = hostedInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.destroy();
  appkit_seam::clearCalls();
  EXPECT_TRUE(obj.setProperty("input17", Value::int32(1)));
  EXPECT_TRUE(obj.setProperty("input15", Value::int32(0x336699)));
  EXPECT_TRUE(appkit_seam::calls().empty());
}

}  // namespace
