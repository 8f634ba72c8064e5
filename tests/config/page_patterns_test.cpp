// The page's two patterns, input2 (each keystroke) and input3 (each output
// call), in both field forms: the pattern in force follows every change the
// page makes; a pattern that would take seconds to compile holds the text
// back once its compile is late; a long pattern that compiles is compiled
// once, not at every key or call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/ns_text_field.h"
#include "foundation/regex_match.h"
#include "foundation/regex_match_seam.h"
#include "support/hang_bound.h"
#include "support/password_rules.h"
#include "support/plugin_harness.h"

namespace {

using testing_support::kHangBoundMs;
using testing_support::millisecondsTaken;
using testing_support::Param;
using veilhost::Value;

const struct Mode {
  const char* name;
  int minor;  // the system 10.x that chooses it
} kModes[] = {{"Core Animation", 12}, {"CoreGraphics", 15}};

// Ten case-insensitive closures of nearly every character, one in another.
constexpr char kNestedSets[] = "[[[[[[[[[[\\S]]]]]]]]]]";

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A paste: one key event that carries every character of `utf8`.
veilhost::Key pasted(const std::string& utf8) {
  veilhost::Key key;
  key.characters.emplace(utf8);
  key.charactersIgnoringModifiers.emplace(utf8);
  return key;
}

class PagePatterns : public testing_support::PluginHarness {
 protected:
  // A focused instance in the mode of system 10.`minor`, ready for keys.
  veilhost::Instance& open(int minor, const std::vector<Param>& params = {}) {
    gestalt_seam::setSystemVersion(10, minor, 0);
    veilhost::Instance& instance = newInstance(params);
    void* layer = nullptr;  // asked for before any event, as a browser does
    instance.getValue(NPPVpluginCoreAnimationLayer, &layer);
    instance.focus(true);
    return instance;
  }

  // The field's text made `utf8`: pasted into the hosted field, placed in the
  // self-drawn one, where typing a long text a key at a time takes a while.
  static void place(veilhost::Instance& instance, const std::string& utf8) {
    veilfield::InstanceRecord* r = record(instance);
    if (r->textField != nullptr) {
      instance.press(pasted(utf8));
    } else {
      r->typedText = icu::UnicodeString::fromUTF8(utf8);
      r->caretIndex = r->typedText.length();
    }
  }

  // The field's text in either form.
  static std::string text(veilhost::Instance& instance) {
    veilfield::InstanceRecord* r = record(instance);
    std::string utf8;
    (r->textField != nullptr ? r->textField->stringValue().text() : r->typedText).toUTF8String(utf8);
    return utf8;
  }
};

TEST_F(PagePatterns, ThePatternInForceFollowsEachChange) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    veilhost::Instance& instance = open(mode.minor, {{"input2", "(([a-z]))*"}, {"input3", "(([a-z]))*"}});
    veilhost::ScriptObject& obj = page(instance);
    instance.typeText("a1");
    EXPECT_EQ(text(instance), "a");
    EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0));

    ASSERT_TRUE(obj.setProperty("input6", Value::string("0010")));  // both become digits only
    EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1)) << "the text a against the new input3";
    obj.invoke("ClearSeCtrl");
    instance.typeText("b2");
    EXPECT_EQ(text(instance), "2");
    EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0));
  }
}

TEST_F(PagePatterns, LongPatternsCostAtMostOneCompileAndCostlyOnesHoldTheTextBack) {
  const std::string typed = "aZ9!aZ9!aZ9!";
  // Each letter and digit alone, then the symbols: some 300 characters.
  std::string spelledOut = "(";
  for (const char* range : {"az", "AZ", "09"}) {
    for (char c = range[0]; c <= range[1]; ++c) spelledOut += std::string("[") + c + "]|";
  }
  spelledOut += "[\\x20-\\x2F\\x3A-\\x40\\x5B-\\x60\\x7B-\\x7E])*";
  // Words a page might list, then any single letter, digit or "!".
  std::string wordsAndOneClass = "(?:";
  while (wordsAndOneClass.size() < 380) wordsAndOneClass += "alpha|bravo|charlie|delta|echo|foxtrot|golf|";
  wordsAndOneClass += "[a-zA-Z0-9!])*";
  const struct {
    const char* what;
    std::string pattern;
    bool letsThrough;
  } cases[] = {
      {"every class spelled out", spelledOut, true},
      {"some 400 characters of literal alternatives and one class", wordsAndOneClass, true},
      // Near the length limit and about half a second to compile, once per
      // value: over the set cost limit, it is not compiled.
      {"case-insensitive sets up to the limit", "(?i)(?:" + repeated("[\\H]|", 117) + "[\\H])*", false},
      // Case-insensitive sets nested or repeated: a tenth of a second to a
      // second each to compile, well within the length limit.
      {"nested sets 5 times", "(?i)" + repeated(kNestedSets, 5), false},
      {"nested sets 8 times", "(?i)" + repeated(kNestedSets, 8), false},
      {"nested sets 27 times", "(?i)" + repeated(kNestedSets, 27), false},
      {"any character 80 times", "(?i)" + repeated("\\p{Any}", 80), false},
      {"nested sets of non-spaces 42 times", "(?i)" + repeated("[[[[[[\\H]]]]]]", 42), false},
      {"emoji sequences 46 times", repeated("\\p{RGI_Emoji}", 46), false},
      {"emoji sequences after \\c\\", "(?i)" + repeated("\\c\\\\p{RGI_Emoji}", 36), false},
      {"emoji sequences behind an empty quote", repeated("[\\Q\\E:RGI_Emoji:]", 35), false},
      {"nested sets after \\c\\", "(?i)[" + repeated("\\c\\[", 80) + "\\S" + std::string(81, ']'), false},
      // What pages were seen to set: each took seconds to compile at every key.
      {"a thousand case-insensitive set differences",
       repeated("(?i)[\\p{Any}--[a]]|", 999) + "(?i)[\\p{Any}--[a]]", false},
      {"a* 200,000 times", repeated("a*", 200000), false},
  };
  for (const Mode& mode : kModes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.what);
      // The late compiles of the cases before end first: while a few still
      // run, any further pattern is held back without a compile.
      ASSERT_TRUE(regex_match_seam::waitForCompiles(std::chrono::seconds(120)));
      // input2, from the embed parameters: every key is matched against it.
      veilhost::Instance& typing = open(mode.minor, {{"input2", c.pattern}});
      EXPECT_LT(millisecondsTaken([&] { typing.typeText(typed); }), 4 * kHangBoundMs);
      EXPECT_EQ(text(typing), c.letsThrough ? typed : "");

      // input3, set by the page: every output call checks the text against it.
      veilhost::Instance& calling = open(mode.minor);
      veilhost::ScriptObject& obj = page(calling);
      calling.typeText(typed);
      ASSERT_TRUE(obj.setProperty("input3", Value::string(c.pattern)));
      double ms = 0;
      auto call = [&](const char* method) {
        veilhost::CallResult r;
        ms += millisecondsTaken([&] { r = obj.invoke(method); });
        EXPECT_TRUE(r.answered);
        return r;
      };
      for (int round = 0; round < 2; ++round) {
        for (const char* method : {"get_output1", "get_output2", "get_output21"}) {
          SCOPED_TRACE(method);
          EXPECT_EQ(call(method).hasResult, c.letsThrough && std::string(method) != "get_output21")
              << "get_output21 has no SM2 key";
          EXPECT_EQ(call("get_output5").result, Value::int32(c.letsThrough ? 0 : 1));
        }
      }
      EXPECT_LT(ms, 4 * kHangBoundMs);
    }
  }
}


// Patterns whose match saves few backtracking states but does long work
// between them, growing with the text: back-references over a thousand
// letters, and scans in look-aheads and possessive groups over thirty
// thousand units. With the step count alone each output call took from a
// second to nearly two, and keys in the hosted field as long. Each call and
// key now ends at the deadline and holds the text back.
TEST_F(PagePatterns, SlowMatchesHoldTheTextBack) {
  const std::string letters(1000, 'a');
  const std::string ffi = repeated("\xEF\xAC\x83", 30000);  // U+FB03, folded to three letters
  const struct {
    std::string pattern;
    const std::string& text;
  } cases[] = {
      {"(?i)(a+)(?:(?=\\1\\1\\1\\1\\1\\1\\1\\1)a|a)*b", letters},
      {"(?i)(a+)(?:(?=\\1\\1)a|a)*b", letters},
      {"(?i)(a{1,50})(?:(?=\\1\\1)a|a)*b", letters},
      {"(?:(?<=(?i:\\Q" + std::string(50, 'a') + "\\E))a|a)*b", letters},
      {"(?:" + repeated("(\\Q\\E?=[\\w]*)", 39) + "[\\s\\S])*c", ffi},
      {"(?:(?:[\\w]*)?+c|[\\s\\S])*d", ffi},
      {"(?:(?:[\\w]*){1}+c|[\\s\\S])*b", ffi},
      {"(?:" + repeated("(?=[\\w]*)", 60) + "[\\s\\S])*c", ffi},
  };
  for (const Mode& mode : kModes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.pattern.substr(0, 40));
      veilhost::Instance& instance = open(mode.minor, {{"input4", "100000"}});
      veilhost::ScriptObject& obj = page(instance);
      place(instance, c.text);
      ASSERT_EQ(text(instance), c.text);
      ASSERT_TRUE(obj.setProperty("input3", Value::string(c.pattern)));
      for (const char* method : {"get_output5", "get_output1", "get_output2", "get_output5"}) {
        SCOPED_TRACE(method);
        veilhost::CallResult r;
        EXPECT_LT(millisecondsTaken([&] { r = obj.invoke(method); }), kHangBoundMs);
        EXPECT_TRUE(r.answered);
        if (std::string(method) == "get_output5") {
          EXPECT_EQ(r.result, Value::int32(1));
        } else {
          EXPECT_FALSE(r.hasResult);
        }
      }
      // The key: the hosted field matches the whole proposed text, the
      // self-drawn one the character alone. Either refuses it.
      ASSERT_TRUE(obj.setProperty("input2", Value::string(c.pattern)));
      EXPECT_LT(millisecondsTaken([&] { instance.typeText("a"); }), kHangBoundMs);
      EXPECT_EQ(text(instance), c.text);
    }
  }
}

// A pattern with capture groups is matched only over a text up to
// kCaptureGroupTextLimit units: beyond it the text is held back at once,
// whether it arrives in one paste (the hosted field matches the whole
// proposed text against input2) or is checked by an output call against
// input3; up to it, the pattern decides as ever. A pattern without them
// decides over any length.
TEST_F(PagePatterns, PatternsWithCaptureGroupsHoldBackTextsOverTheirLimit) {
  const struct {
    const char* what;
    std::string pattern;  // matches any run of the letter a
    bool limited;
  } cases[] = {
      {"a back-reference", "(a)\\1*", true},
      {"a named back-reference", "(?<n>a)\\k<n>*", true},
      {"a group without a back-reference", "(?i)(a)*", true},
      {"a look-ahead", "(?=a*$)a*", false},
      {"two word-boundary tests", "\\ba*\\b", false},
  };
  const std::string atTheLimit(kCaptureGroupTextLimit, 'a');
  const std::string far(30000, 'a');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("input2, Core Animation");
      veilhost::Instance& instance = open(12, {{"input4", "100000"}, {"input2", c.pattern}});
      instance.press(pasted(atTheLimit));
      EXPECT_EQ(text(instance), atTheLimit);
      instance.press(pasted("a"));
      EXPECT_EQ(text(instance), c.limited ? atTheLimit : atTheLimit + "a");
      page(instance).invoke("ClearSeCtrl");
      EXPECT_LT(millisecondsTaken([&] { instance.press(pasted(far)); }), kHangBoundMs);
      EXPECT_EQ(text(instance), c.limited ? "" : far);
    }
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(std::string("input3, ") + mode.name);
      for (const std::string& typed : {atTheLimit, atTheLimit + "a", far}) {
        SCOPED_TRACE(typed.size());
        veilhost::Instance& instance = open(mode.minor, {{"input4", "100000"}});
        veilhost::ScriptObject& object = page(instance);
        place(instance, typed);
        ASSERT_EQ(text(instance).size(), typed.size());
        ASSERT_TRUE(object.setProperty("input3", Value::string(c.pattern)));
        const bool passes = !c.limited || typed == atTheLimit;
        veilhost::CallResult r;
        EXPECT_LT(millisecondsTaken([&] { r = object.invoke("get_output1"); }), kHangBoundMs);
        EXPECT_EQ(r.hasResult, passes);
        EXPECT_EQ(object.invoke("get_output5").result, Value::int32(passes ? 0 : 1));
      }
    }
  }
}

// Password rules, with classes under case-insensitivity, POSIX-like classes
// or properties, checked at output time, decide as ever: each compiles in
// about a millisecond.
TEST_F(PagePatterns, PasswordRulesDecide) {
  const std::string rule = testing_support::kCaseInsensitiveRule;
  const std::string posix = testing_support::kPosixClassRule;
  const std::string properties = testing_support::kPropertyRule;
  const std::string letters = testing_support::kLetterPropertyRule;
  const struct {
    const std::string& rule;
    const char* typed;
    bool passes;
  } cases[] = {
      {rule, "Abcd123!", true},
      {rule, "abcdefgh", false},  // no digit, no symbol
      {rule, "Ab1!", false},      // too short
      {posix, "Passw0rd", true},
      {posix, "pass word", false},
      {properties, "Passw0rd!", true},
      {properties, "pass word", false},
      {letters, "Passw0rd", true},
      {letters, "pass word", false},
  };
  for (const Mode& mode : kModes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.rule + " / " + c.typed);
      veilhost::Instance& instance = open(mode.minor, {{"input3", c.rule}});
      veilhost::ScriptObject& obj = page(instance);
      instance.typeText(c.typed);
      EXPECT_EQ(obj.invoke("get_output1").hasResult, c.passes);
      EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(c.passes ? 0 : 1));
    }
  }
}

}  // namespace
