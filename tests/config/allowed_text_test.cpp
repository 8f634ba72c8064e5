// The patterns that input6 builds, as the self-drawn field applies them to
// each typed character.
#include <gtest/gtest.h>

#include <string>

#include "support/hang_bound.h"
#include "support/plugin_harness.h"

namespace {

using testing_support::PluginHarness;
using veilhost::Value;
using AllowedText = PluginHarness;

// One character of each class and a few more: upper, lower, digit, symbols
// from each symbol range, and the space.
constexpr char kProbe[] = "Ab7 !/:@[`{~z0Q";

std::string typedText(veilhost::Instance& instance) {
  std::string text;
  veilfield::recordOf(instance.npp())->typedText.toUTF8String(text);
  return text;
}

TEST_F(AllowedText, BuiltPatternsLetThroughTheirClassesOnly) {
  const struct {
    const char* switches;  // input6: upper, lower, digits, symbols
    const char* accepted;  // what remains of kProbe
  } cases[] = {
      {"1111", kProbe},
      {"1000", "AQ"},
      {"0100", "bz"},
      {"0010", "70"},
      {"0001", " !/:@[`{~"},
      {"1010", "A70Q"},
      {"0111", "b7 !/:@[`{~z0"},
      {"0000", ""},  // the pattern of "0000" refuses all typing
      {"0200", ""},  // so does "()*", built when no switch is "1"
      {"111", kProbe},    // not four bytes: no pattern, everything typed
      {"11111", kProbe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    veilhost::Instance& instance = newInstance();
    veilhost::ScriptObject& obj = page(instance);
    ASSERT_TRUE(obj.setProperty("input6", Value::string(c.switches)));
    instance.typeText(kProbe);
    EXPECT_EQ(typedText(instance), c.accepted);
  }
}

TEST_F(AllowedText, EmbeddedSwitchesBuildTheSamePattern) {
  veilhost::Instance& instance = newInstance({{"input6", "0010"}});
  instance.typeText(kProbe);
  EXPECT_EQ(typedText(instance), "70");
}

TEST_F(AllowedText, TheFieldUsesTheLatestPattern) {
  // input2 is write-once for the property, but input6 replaces it, and the
  // field reads it afresh at every character.
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  obj.setProperty("input2", Value::string("(([a-z]))*"));
  instance.typeText("a1");
  obj.setProperty("input2", Value::string("(([0-9]))*"));  // refused: input2 is set
  instance.typeText("b2");
  obj.setProperty("input6", Value::string("0010"));
  instance.typeText("c3");
  EXPECT_EQ(typedText(instance), "ab3");
}

// Each character is tested on its own, so a page's pattern runs away only
// when it does so over a single character; the character is then refused,
// and the key is answered within the bound.
TEST_F(AllowedText, ACharacterWhoseMatchRunsOutIsRefused) {
  const std::string a28(28, 'a');
  const struct {
    const char* pattern;
    std::string typed;
    std::string accepted;
  } cases[] = {
      {"(?:(?:a?)*){30}b|a", "a", ""},   // would match "a" after an endless search
      {"(?:(?:a?)*){3}b|a", "a", "a"},   // the same shape, small enough to decide
      {"(a+)+", a28 + "b", a28},         // harmless over one character at a time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    veilhost::Instance& instance = newInstance({{"input2", c.pattern}});
    for (char ch : c.typed) {
      const double ms = testing_support::millisecondsTaken([&] { instance.typeText(std::string(1, ch)); });
      EXPECT_LT(ms, testing_support::kHangBoundMs);
    }
    EXPECT_EQ(typedText(instance), c.accepted);
  }
}

}  // namespace
