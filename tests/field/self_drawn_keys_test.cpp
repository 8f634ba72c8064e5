// The self-drawn field's key rules: which keys edit the text and move the
// caret, the checks a typed character passes (printable ASCII by its first
// byte, the allowed-text pattern, the live maximum length), and the strength
// values refreshed after every key.
#include <gtest/gtest.h>

#include <optional>

#include "control/field_services.h"
#include "control/passlevel.h"
#include "field_test_support.h"

namespace {

using field_test::FieldHarness;
using field_test::Strength;
using veilhost::Key;
using veilhost::namedKey;
namespace keycode = veilhost::keycode;

using FieldKeys = FieldHarness;

Key key(uint16_t code, std::optional<std::string> characters) {
  Key k;
  k.keyCode = code;
  if (characters) {
    k.characters.emplace(*characters);
    k.charactersIgnoringModifiers.emplace(*characters);
  }
  return k;
}

// The strength values the text should leave behind.
Strength strengthOf(const std::string& text) {
  int simple = 1;
  int classes = veilfield::passlevel(text, &simple);
  return {classes, veilfield::passlevelex(text), simple};
}

TEST_F(FieldKeys, EachKeyByItsRule) {
  const struct {
    const char* what;
    std::string before;
    int caret;
    Key key;
    std::string after;
    int caretAfter;
  } cases[] = {
      {"letter into empty", "", 0, key(keycode::kA, "a"), "a", 1},
      {"letter at the caret", "abc", 1, key(7, "x"), "axbc", 2},
      {"space, lowest printable", "ab", 2, key(keycode::kSpace, " "), "ab ", 3},
      {"tilde, highest printable", "ab", 0, key(50, "~"), "~ab", 1},
      {"left", "abc", 2, *namedKey("left"), "abc", 1},
      {"left at the start", "abc", 0, *namedKey("left"), "abc", 0},
      {"left in empty", "", 0, *namedKey("left"), "", 0},
      {"right", "abc", 1, *namedKey("right"), "abc", 2},
      {"right at the end", "abc", 3, *namedKey("right"), "abc", 3},
      {"right in empty", "", 0, *namedKey("right"), "", 0},
      {"up to the start", "abc", 2, *namedKey("up"), "abc", 0},
      {"down to the end", "abc", 1, *namedKey("down"), "abc", 3},
      {"delete before the caret", "abc", 2, *namedKey("backspace"), "ac", 1},
      {"delete at the start", "abc", 0, *namedKey("backspace"), "abc", 0},
      {"delete in empty", "", 0, *namedKey("backspace"), "", 0},
      {"forward delete does nothing", "abc", 1, *namedKey("delete"), "abc", 1},
      {"escape does nothing", "abc", 1, *namedKey("escape"), "abc", 1},
      {"tab leaves the text", "abc", 1, *namedKey("tab"), "abc", 1},
      {"return leaves the text", "abc", 1, *namedKey("return"), "abc", 1},
      // The key code decides before the characters...
      {"left arrow code with a letter", "abc", 2, key(keycode::kLeftArrow, "a"), "abc", 1},
      {"delete code with a letter", "abc", 2, key(keycode::kDelete, "x"), "ac", 1},
      {"arrow code without characters", "abc", 3, key(keycode::kUpArrow, std::nullopt), "abc", 0},
      // ...except for Tab, Return and Escape, where the code is not looked at.
      {"tab character on an arrow code", "abc", 2, key(keycode::kLeftArrow, "\t"), "abc", 2},
      {"escape character on a delete code", "abc", 2, key(keycode::kDelete, "\x1b"), "abc", 2},
      // The first byte, taken as signed, must be printable ASCII.
      {"accented letter", "ab", 2, key(0, "\xC3\xA9"), "ab", 2},
      {"delete character on a letter code", "ab", 2, key(0, "\x7f"), "ab", 2},
      {"control character", "ab", 2, key(0, "\x01"), "ab", 2},
      {"empty characters", "ab", 2, key(0, ""), "ab", 2},
      {"no characters", "ab", 2, key(0, std::nullopt), "ab", 2},
      {"zero character", "ab", 2, key(0, std::string("\0", 1)), "ab", 2},
      // Several characters in one event: the first alone goes in.
      {"two characters", "ab", 1, key(0, "xy"), "axb", 2},
      {"non-ASCII first of two", "ab", 1, key(0, "\xC3\xA9x"), "ab", 1},
      {"ASCII then non-ASCII", "ab", 2, key(0, "x\xC3\xA9"), "abx", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = field();
    instance.typeText(c.before);
    record(instance)->caretIndex = c.caret;
    // Stale values, to see the refresh that follows every key.
    veilfield::editorplugin* o = object(instance);
    veilfield::setInt32(o->m_passlevel, 99);
    veilfield::setInt32(o->m_passlevelex, 99);
    veilfield::setInt32(o->m_simplepass, 99);

    EXPECT_EQ(instance.keyDown(c.key), 1);
    EXPECT_EQ(text(instance), c.after);
    EXPECT_EQ(caret(instance), c.caretAfter);
    EXPECT_EQ(strength(instance), strengthOf(c.after));
    EXPECT_EQ(instance.keyUp(c.key), 0) << "key-up is not handled";
    instance.destroy();
  }
}

TEST_F(FieldKeys, StrengthFollowsTheTypedText) {
  veilhost::Instance& instance = field();
  EXPECT_EQ(strength(instance), (Strength{0, 0, 1})) << "a new object";
  instance.typeText("a");
  EXPECT_EQ(strength(instance), (Strength{1, 2, 1}));
  instance.typeText("B3!");
  EXPECT_EQ(strength(instance), (Strength{3, 15, 0}));
  instance.press(*namedKey("backspace"));
  EXPECT_EQ(strength(instance), (Strength{2, 7, 0}));
  // Through the page's methods as well.
  veilhost::ScriptObject& obj = page(instance);
  EXPECT_EQ(obj.invoke("get_output4").result, veilhost::Value::int32(2));
  EXPECT_EQ(obj.invoke("get_output16").result, veilhost::Value::int32(7));
  EXPECT_EQ(obj.invoke("get_output12").result, veilhost::Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output3").result, veilhost::Value::int32(3));
}

TEST_F(FieldKeys, TheMaximumLengthIsReadAtEveryKey) {
  veilhost::Instance& instance = field({{"input4", "3"}});
  instance.typeText("abcd");
  EXPECT_EQ(text(instance), "abc");
  EXPECT_EQ(strength(instance), strengthOf("abc")) << "the refused key refreshed them too";

  veilhost::ScriptObject& obj = page(instance);
  ASSERT_TRUE(obj.setProperty("input4", veilhost::Value::int32(4)));
  instance.typeText("de");
  EXPECT_EQ(text(instance), "abcd");

  ASSERT_TRUE(obj.setProperty("input4", veilhost::Value::int32(2)));
  instance.typeText("e");
  EXPECT_EQ(text(instance), "abcd") << "a text already longer than a lowered maximum stays, and grows no more";
  instance.press(*namedKey("backspace"));
  EXPECT_EQ(text(instance), "abc") << "deleting is always possible";

  for (int32_t maximum : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(maximum);
    ASSERT_TRUE(obj.setProperty("input4", veilhost::Value::int32(maximum)));
    instance.typeText("x");
    EXPECT_EQ(text(instance), "abc") << "a zero or negative maximum refuses every character";
  }
}

TEST_F(FieldKeys, EachCharacterIsMatchedAloneAgainstTheAllowedPattern) {
  const struct {
    const char* pattern;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"(([0-9]))*", "7a8", "78"},   // each digit alone matches; the whole text is never matched
      {"[a-c]", "abcd", "abc"},       // one character per match: a single-character class works
      {"[0-9]+", "1x2", "12"},
      {"(", "123", ""},               // an invalid pattern refuses every character
      {"\xC3(", "123", ""},           // stored bytes that are not UTF-8: every character refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    veilhost::Instance& instance = field({{"input2", c.pattern}});
    instance.typeText(c.typed);
    EXPECT_EQ(text(instance), c.kept);
    instance.destroy();
  }
}

TEST_F(FieldKeys, CharacterFilterAnswers) {
  veilhost::Instance& instance = field();
  // No pattern: every byte passes the filter (the range check is the key rule's).
  for (int byte : {0x00, 0x20, 0x41, 0x7E, 0x7F, 0xFF}) {
    EXPECT_EQ(veilfield::ischarallowed(instance.npp(), static_cast<char>(byte)), 1) << byte;
  }
  veilhost::ScriptObject& obj = page(instance);
  ASSERT_TRUE(obj.setProperty("input2", veilhost::Value::string("(([0-9]))*")));
  EXPECT_EQ(veilfield::ischarallowed(instance.npp(), '7'), 1);
  EXPECT_EQ(veilfield::ischarallowed(instance.npp(), 'a'), 0);

  // Without a record, or a record without an object: refused.
  NPP_t bare{};
  EXPECT_EQ(veilfield::ischarallowed(&bare, '7'), 0);
  EXPECT_EQ(veilfield::ischarallowed(nullptr, '7'), 0);
  veilfield::InstanceRecord empty;
  bare.pdata = &empty;
  EXPECT_EQ(veilfield::ischarallowed(&bare, '7'), 0);
}

TEST_F(FieldKeys, ClearingEmptiesTheTextAndRedrawsOnce) {
  veilhost::Instance& instance = field();
  instance.typeText("aB3!x");
  const Strength before = strength(instance);
  instance.clearRecords();
  veilhost::CallResult r = page(instance).invoke("ClearSeCtrl");
  EXPECT_TRUE(r.answered);
  EXPECT_EQ(text(instance), "");
  EXPECT_EQ(caret(instance), 0);
  ASSERT_EQ(instance.invalidations().size(), 1u);
  const NPRect& rect = instance.invalidations()[0];
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, 30);
  EXPECT_EQ(rect.right, 300);
  EXPECT_EQ(instance.forceRedrawCount(), 1);
  EXPECT_EQ(strength(instance), before) << "clearing does not score the empty text";
  instance.typeText("a");
  EXPECT_EQ(text(instance), "a");
  EXPECT_EQ(caret(instance), 1);
}

}  // namespace
