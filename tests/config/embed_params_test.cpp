// The embed element's parameters: applied once when the instance is made, by
// rules of their own (exact names, decimal numbers, no clamps, no write-once).
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/read_back.h"
#include "support/plugin_harness.h"

namespace {

using veilhost::EmbedParam;
using veilhost::Value;

// The int32 bounds that number parameters out of range are expected to saturate to.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The pattern that input6 "1111" is expected to write into both input2 and input3.
const char kFourClasses[] = "(([\\x20-\\x2F\\x3A-\\x40\\x5B-\\x60\\x7B-\\x7E])|([0-9])|([a-z])|([A-Z]))*";

// Lets a case pass a raw EmbedParam list, including null names or values, which the param helper
// cannot express; the new instance is appended to the harness's instances and returned by
// reference.
class EmbedParams : public testing_support::PluginHarness {
 protected:
  // An instance made with parameters that may carry null names or values.
  veilhost::Instance& newInstanceWith(const std::vector<EmbedParam>& params) {
    veilhost::InstanceOptions options;
    options.params = params;
    instances.push_back(plugin->newInstance(options));
    return *instances.back();
  }
};

// Builds a parameter with both name and value present; cases that need a missing name or value
// write the pair with std::nullopt directly.
EmbedParam param(std::string name, std::string value) { return {std::move(name), std::move(value)}; }

// One property to read back after the instance is made, checked by config_testing::expectReadBack.
struct Expect {
  std::string property;
  std::optional<Value> value;  // nullopt: reads back no value
};

// One table row: the trace label, the parameters in the order the embed element gives them
// (several rules depend on that order), and the read-backs that must hold.
struct EmbedCase {
  const char* what;
  std::vector<EmbedParam> params;
  std::vector<Expect> expect;
};

// Short forms for the expected values, so each table row stays compact.
Value i32(int32_t v) { return Value::int32(v); }
Value str(std::string_view v) { return Value::string(v); }

// Each case makes a fresh instance from its own parameter list and reads back only the listed
// properties, so a case shows one rule and nothing carries over from one case to the next.
TEST_F(EmbedParams, EachParameterIsAppliedByItsRule) {
  // Worked numbers: "  +42px" reads 42, because leading spaces and the sign are taken and reading
  // stops at 'p'; "99999999999999" saturates to kMax and "-2147483649" to kMin; "0x336699" stops
  // at 'x' and reads 0, while decimal 3368601 equals 0x336699. Order matters: a later input2
  // replaces only input2 and leaves the input3 that input6 built, while a later input6 overwrites
  // both.
  const EmbedCase cases[] = {
      {"no parameters: defaults",
       {},
       {{"input0", i32(0)}, {"input4", i32(100)}, {"input5", i32(0)}, {"input7", i32(0)}, {"input14", i32(1)},
        {"input15", i32(0xFFFFFF)}, {"input16", i32(3)}, {"input17", i32(1)}, {"input1", std::nullopt},
        {"input2", std::nullopt}, {"input3", std::nullopt}, {"tabcallback", std::nullopt}}},

      // Numbers: read as decimal prefixes and stored as read, no clamps.
      {"input4 -1 unclamped", {param("input4", "-1")}, {{"input4", i32(-1)}}},
      {"input4 letters", {param("input4", "abc")}, {{"input4", i32(0)}}},
      {"input4 empty keeps default", {param("input4", "")}, {{"input4", i32(100)}}},
      {"input4 space, sign, trailing text", {param("input4", "  +42px")}, {{"input4", i32(42)}}},
      {"input4 above int32 saturates", {param("input4", "99999999999999")}, {{"input4", i32(kMax)}}},
      {"input4 below int32 saturates", {param("input4", "-2147483649")}, {{"input4", i32(kMin)}}},
      {"input5 number", {param("input5", "12ab")}, {{"input5", i32(12)}}},
      {"input7 -5 unclamped", {param("input7", "-5")}, {{"input7", i32(-5)}}},
      {"input14 -3 unclamped", {param("input14", "-3")}, {{"input14", i32(-3)}}},
      {"input15 hex reads 0", {param("input15", "0x336699")}, {{"input15", i32(0)}}},
      {"input15 decimal colour", {param("input15", "3368601")}, {{"input15", i32(0x336699)}}},
      {"input16 -1 unclamped", {param("input16", "-1")}, {{"input16", i32(-1)}}},
      {"input17 0", {param("input17", "0")}, {{"input17", i32(0)}}},

      // input0: any number text, non-zero is true.
      {"input0 2", {param("input0", "2")}, {{"input0", i32(1)}}},
      {"input0 yes", {param("input0", "yes")}, {{"input0", i32(0)}}},
      {"input0 empty keeps earlier", {param("input0", "1"), param("input0", "")}, {{"input0", i32(1)}}},

      // Exact, case-sensitive names; the rest are ignored.
      {"Input0 ignored", {param("Input0", "1")}, {{"input0", i32(0)}}},
      {"input8, input9, returncallback not taken",
       {param("input8", "k"), param("input9", "t"), param("returncallback", "r()")},
       {{"input8", std::nullopt}, {"input9", std::nullopt}, {"returncallback", std::nullopt}}},
      {"input10 is not input1", {param("input10", "cert")}, {{"input1", std::nullopt}, {"input10", str("cert")}}},
      {"input1 with a trailing space ignored", {param("input1 ", "k")}, {{"input1", std::nullopt}}},
      {"input prefix ignored", {param("input", "5"), param("input4x", "5")}, {{"input4", i32(100)}}},
      {"unknown name then known one", {param("width", "300"), param("input4", "7")}, {{"input4", i32(7)}}},

      // Texts.
      {"texts copied",
       {param("input11", "key11"), param("input12", "aux"), param("input13", "sm2"), param("tabcallback", "t()"),
        param("losefocuscallback", "l()"), param("havefocuscallback", "h()")},
       {{"input11", str("key11")}, {"input12", str("aux")}, {"input13", str("sm2")}, {"tabcallback", str("t()")},
        {"losefocuscallback", str("l()")}, {"havefocuscallback", str("h()")}}},
      {"tabcallback empty keeps earlier", {param("tabcallback", "a()"), param("tabcallback", "")},
       {{"tabcallback", str("a()")}}},
      {"tabcallback empty alone", {param("tabcallback", "")}, {{"tabcallback", std::nullopt}}},

      // input1..input3: always replace; an empty value releases.
      {"input1 copied", {param("input1", "keymaterial")}, {{"input1", str("keymaterial")}}},
      {"input1 empty releases", {param("input1", "k"), param("input1", "")}, {{"input1", std::nullopt}}},
      {"input2 given twice: second wins", {param("input2", "[0-9]"), param("input2", "[a-z]")},
       {{"input2", str("[a-z]")}}},
      {"input2 second empty releases", {param("input2", "[0-9]"), param("input2", "")}, {{"input2", std::nullopt}}},
      {"input3 given twice: second wins", {param("input3", "a"), param("input3", "b")}, {{"input3", str("b")}}},

      // input6 and its order with input2.
      {"input6 1111", {param("input6", "1111")}, {{"input2", str(kFourClasses)}, {"input3", str(kFourClasses)}}},
      {"input6 five bytes", {param("input6", "11111")}, {{"input2", std::nullopt}, {"input3", std::nullopt}}},
      {"input6 three bytes", {param("input6", "111")}, {{"input2", std::nullopt}, {"input3", std::nullopt}}},
      {"input6 then input2", {param("input6", "0010"), param("input2", "x")},
       {{"input2", str("x")}, {"input3", str("(([0-9]))*")}}},
      {"input2 then input6", {param("input2", "x"), param("input6", "0010")},
       {{"input2", str("(([0-9]))*")}, {"input3", str("(([0-9]))*")}}},
      {"input6 then empty input2", {param("input6", "0010"), param("input2", "")},
       {{"input2", std::nullopt}, {"input3", str("(([0-9]))*")}}},

      // Null names are skipped; null values count as not given.
      {"null name skipped", {{std::nullopt, "1"}, param("input4", "7")}, {{"input4", i32(7)}, {"input0", i32(0)}}},
      {"null name and value", {{std::nullopt, std::nullopt}}, {{"input4", i32(100)}}},
      {"null number value keeps", {{"input4", std::nullopt}}, {{"input4", i32(100)}}},
      {"null input2 value releases", {param("input6", "0010"), {"input2", std::nullopt}},
       {{"input2", std::nullopt}, {"input3", str("(([0-9]))*")}}},
      {"null input6 value", {{"input6", std::nullopt}}, {{"input2", std::nullopt}}},
      {"null text value keeps", {param("input12", "aux"), {"input12", std::nullopt}}, {{"input12", str("aux")}}},
  };
  for (const EmbedCase& c : cases) {
    // Every failure below is labelled with the case's what text.
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = newInstanceWith(c.params);
    // An ASSERT returns from the whole test, so a case whose instance did not survive creation
    // also stops every later case.
    ASSERT_TRUE(instance.alive());
    veilhost::ScriptObject& obj = page(instance);
    // Properties that the case does not list are not checked.
    for (const Expect& e : c.expect) config_testing::expectReadBack(obj, e.property, e.value);
  }
}

// The key material from input1 keeps the text's length and is terminated right after it:
// "0123456789ABCDEF0" has 17 characters, so length must be 17 and bytes[17] must be zero.
TEST_F(EmbedParams, KeyMaterialLengthIsTheTextLength) {
  veilhost::Instance& instance = newInstanceWith({param("input1", "0123456789ABCDEF0")});
  veilfield::editorplugin* plugin = object(instance);
  // A null plugin stops the test before its fields are read.
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->m_keymaterial.length, 17u);
  EXPECT_EQ(plugin->m_keymaterial.bytes[17], '\0');
}

TEST_F(EmbedParams, LaterScriptPropertiesFollowTheirOwnRules) {
  // After an embedded input2, the property's write-once rule holds, while an
  // embedded input4 below 1 stays until a property sets it.
  veilhost::Instance& instance = newInstanceWith({param("input2", "[0-9]"), param("input4", "-1")});
  veilhost::ScriptObject& obj = page(instance);
  // setProperty reports success, yet the read-back shows that the embedded "[0-9]" is kept, so
  // success does not mean the value was replaced.
  EXPECT_TRUE(obj.setProperty("input2", str("[a-z]")));
  EXPECT_EQ(obj.getProperty("input2").result, str("[0-9]"));
  // The embedded -1 is still there, because the embed rules apply no clamp.
  EXPECT_EQ(obj.getProperty("input4").result, i32(-1));
  EXPECT_TRUE(obj.setProperty("input4", i32(-1)));
  // Set through the property, the same -1 reads back as 0, so the property path clamps where the
  // embed path does not.
  EXPECT_EQ(obj.getProperty("input4").result, i32(0));
}

TEST_F(EmbedParams, CoreAnimationModeTakesTheSameParameters) {
  // The seam makes the plugin see system version 10.12.6, and the next assertion requires this
  // instance to use the Core Animation model.
  gestalt_seam::setSystemVersion(10, 12, 6);
  veilhost::Instance& instance =
      newInstanceWith({param("input0", "1"), param("input6", "0010"), param("input4", "-1"), param("tabcallback", "t()")});
  ASSERT_TRUE(instance.alive());
  ASSERT_EQ(instance.drawingModel(), NPDrawingModelCoreAnimation);
  veilhost::ScriptObject& obj = page(instance);
  EXPECT_EQ(obj.getProperty("input0").result, i32(1));
  // No input2 is given, so input2 reads back the digit pattern that input6 "0010" built, as in the
  // CoreGraphics cases.
  EXPECT_EQ(obj.getProperty("input2").result, str("(([0-9]))*"));
  // The embedded -1 stays unclamped in this mode too.
  EXPECT_EQ(obj.getProperty("input4").result, i32(-1));
  EXPECT_EQ(obj.getProperty("tabcallback").result, str("t()"));
}

}  // namespace
