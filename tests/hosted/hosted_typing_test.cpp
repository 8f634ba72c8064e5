// Typing into the hosted field through the host: the formatter's limits
// (maximum length fixed when the field was built, allowed-text pattern over
// the whole text), the editing keys, and the page's outputs reading the
// field's text and strength values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosted/hosted_field_fixture.h"
#include "support/hang_bound.h"

namespace {

using hosted_testing::HostedField;
using veilhost::Value;

using HostedTyping = HostedField;

int32_t output(veilhost::ScriptObject& obj, const char* method) { return obj.invoke(method).result.intValue(); }

void pressNamed(veilhost::Instance& instance, const char* name) { instance.press(veilhost::namedKey(name).value()); }

TEST_F(HostedTyping, TypedTextReachesTheOutputsInBothFieldKinds) {
  const struct {
    const char* what;
    std::vector<testing_support::Param> params;
    const char* fieldClass;
  } kinds[] = {
      {"secure", {}, "NSSecureTextField"},
      {"plain", {{"input0", "1"}}, "NSTextField"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    veilhost::Instance& instance = focusedWithText("aB3!", k.params);
    EXPECT_STREQ(field(instance)->className(), k.fieldClass);
    veilhost::ScriptObject& obj = page(instance);
    EXPECT_EQ(output(obj, "get_output3"), 4);   // length
    EXPECT_EQ(output(obj, "get_output4"), 3);   // classes
    EXPECT_EQ(output(obj, "get_output16"), 15); // digit 1 + lower 2 + upper 4 + other 8
    EXPECT_EQ(output(obj, "get_output12"), 0);  // not a simple password

    obj.invoke("ClearSeCtrl");
    EXPECT_EQ(output(obj, "get_output3"), 0);
    instance.typeText("xy");
    EXPECT_EQ(text(instance), "xy");
  }
}

TEST_F(HostedTyping, MaximumLengthIsTheOneTheFieldWasBuiltWith) {
  veilhost::Instance& instance = focusedWithText("abcdef", {{"input4", "6"}});
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("g");
  EXPECT_EQ(text(instance), "abcdef");
  obj.setProperty("input4", Value::int32(10));
  instance.typeText("g");
  EXPECT_EQ(output(obj, "get_output3"), 6);
  pressNamed(instance, "backspace");
  instance.typeText("XY");
  EXPECT_EQ(text(instance), "abcdeX");
}

TEST_F(HostedTyping, NegativeMaximumLengthSetsNoLimit) {
  const std::string longText(120, 'k');
  veilhost::Instance& instance = focusedWithText(longText, {{"input4", "-1"}});
  EXPECT_EQ(output(page(instance), "get_output3"), 120);
}

TEST_F(HostedTyping, AllowedTextPatternCoversTheWholeText) {
  veilhost::Instance& instance = hostedInstance({{"input2", "[0-9]+"}});
  instance.focus(true);
  instance.typeText("12a3");
  EXPECT_EQ(text(instance), "123");
  for (int i = 0; i < 3; ++i) pressNamed(instance, "backspace");
  EXPECT_EQ(text(instance), "1") << "the empty text does not match, so the last digit stays";

  // The pattern is read afresh at every edit: one set by the page later holds
  // from the next key on.
  veilhost::Instance& later = focusedWithText("ab");
  page(later).setProperty("input2", Value::string("[a-z]+"));
  later.typeText("1c");
  EXPECT_EQ(text(later), "abc");
}

// Types `typed` one key at a time; every key must be answered within the
// bound.
void typeEachKeyWithinTheBound(veilhost::Instance& instance, const std::string& typed) {
  for (char c : typed) {
    const double ms = testing_support::millisecondsTaken([&] { instance.typeText(std::string(1, c)); });
    EXPECT_LT(ms, testing_support::kHangBoundMs) << "key " << c;
  }
}

TEST_F(HostedTyping, RunawayPatternRefusesTheEditWithoutHanging) {
  // Every text of letters a matches at once; the first other character makes
  // the whole-text match backtrack without end.
  const std::string a28(28, 'a');
  veilhost::Instance& instance = hostedInstance({{"input2", "(a+)+"}});
  instance.focus(true);
  typeEachKeyWithinTheBound(instance, a28 + "b");
  EXPECT_EQ(text(instance), a28);

  // A pattern set by the page after the text was typed.
  veilhost::Instance& later = focusedWithText("Passw0rd!Passw0rd!Passw0rd");
  page(later).setProperty("input2", Value::string("([a-zA-Z0-9!]+)+$x"));
  typeEachKeyWithinTheBound(later, "!x");
  EXPECT_LT(testing_support::millisecondsTaken([&] { pressNamed(later, "backspace"); }), testing_support::kHangBoundMs);
  EXPECT_EQ(text(later), "Passw0rd!Passw0rd!Passw0rd");
}

TEST_F(HostedTyping, EditingKeys) {
  veilhost::Instance& instance = focusedWithText("abc");
  pressNamed(instance, "left");
  pressNamed(instance, "left");
  pressNamed(instance, "backspace");  // the "a"
  EXPECT_EQ(text(instance), "bc");
  pressNamed(instance, "delete");  // forward: the "b"
  pressNamed(instance, "right");
  instance.typeText("d");
  pressNamed(instance, "up");
  instance.typeText("<");
  pressNamed(instance, "down");
  instance.typeText(">");
  pressNamed(instance, "escape");
  EXPECT_EQ(text(instance), "<cd>");
  EXPECT_EQ(output(page(instance), "get_output3"), 4);
}

TEST_F(HostedTyping, TypingReplacesADraggedSelection) {
  veilhost::Instance& instance = focusedWithText("abcdef");
  instance.mouseDown(17, 10);
  instance.mouseDragged(35, 10);  // "cde"
  instance.typeText("Z");
  EXPECT_EQ(text(instance), "abZf");
  EXPECT_EQ(selection(instance), NSMakeRange(3, 0));
}

}  // namespace
