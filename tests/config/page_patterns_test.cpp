// The page's two patterns, input2 (each keystroke) and input3 (each output
// call), in both field forms: the pattern in force follows every change the
// page makes; every key and output call ends within a bound whatever the
// pattern, the text held back while its compile or match is late; a late
// compile is used once it ends; a long pattern that compiles is compiled
// once, not at every key or call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/ns_text_field.h"
#include "foundation/pattern_compile.h"
#include "foundation/pattern_worker_seam.h"
#include "foundation/regex_match.h"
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

TEST_F(PagePatterns, LongPatternsCostAtMostOneCompileAndDearOnesHoldTheTextBackMeanwhile) {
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
    bool dear;  // its compile takes far longer than the budget, or it is never compiled
  } cases[] = {
      {"every class spelled out", spelledOut, false},
      {"some 400 characters of literal alternatives and one class", wordsAndOneClass, false},
      // Near the length limit and about half a second to compile.
      {"case-insensitive sets up to the limit", "(?i)(?:" + repeated("[\\H]|", 117) + "[\\H])*", true},
      // Case-insensitive sets nested or repeated: a tenth of a second to a
      // second each to compile, well within the length limit.
      {"nested sets 5 times", "(?i)" + repeated(kNestedSets, 5), true},
      {"nested sets 8 times", "(?i)" + repeated(kNestedSets, 8), true},
      {"nested sets 27 times", "(?i)" + repeated(kNestedSets, 27), true},
      {"any character 80 times", "(?i)" + repeated("\\p{Any}", 80), true},
      {"nested sets of non-spaces 42 times", "(?i)" + repeated("[[[[[[\\H]]]]]]", 42), true},
      {"emoji sequences 46 times", repeated("\\p{RGI_Emoji}", 46), true},
      {"emoji sequences after \\c\\", "(?i)" + repeated("\\c\\\\p{RGI_Emoji}", 36), true},
      {"emoji sequences behind an empty quote", repeated("[\\Q\\E:RGI_Emoji:]", 35), true},
      {"nested sets after \\c\\", "(?i)[" + repeated("\\c\\[", 80) + "\\S" + std::string(81, ']'), true},
      // What pages were seen to set: each took seconds to compile at every
      // key. Over the length limit, neither is compiled.
      {"a thousand case-insensitive set differences",
       repeated("(?i)[\\p{Any}--[a]]|", 999) + "(?i)[\\p{Any}--[a]]", true},
      {"a* 200,000 times", repeated("a*", 200000), true},
  };
  for (const Mode& mode : kModes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.what);
      // The late compiles of the cases before end first, so that this one
      // is late rather than refused at the cap.
      ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
      // input2, from the embed parameters: every key is matched against it.
      // A dear pattern holds the first key back, its compile late; what
      // follows depends on when the compile ends, and each key is bounded.
      veilhost::Instance& typing = open(mode.minor, {{"input2", c.pattern}});
      for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_LT(millisecondsTaken([&] { typing.typeText(typed.substr(i, 1)); }), kHangBoundMs);
        if (i == 0 && c.dear) {
          EXPECT_EQ(text(typing), "");
        }
      }
      if (!c.dear) {
        EXPECT_EQ(text(typing), typed);
      }

      // input3, set by the page: every output call checks the text against it.
      veilhost::Instance& calling = open(mode.minor);
      veilhost::ScriptObject& obj = page(calling);
      calling.typeText(typed);
      ASSERT_TRUE(obj.setProperty("input3", Value::string(c.pattern)));
      auto call = [&](const char* method) {
        veilhost::CallResult r;
        EXPECT_LT(millisecondsTaken([&] { r = obj.invoke(method); }), kHangBoundMs) << method;
        EXPECT_TRUE(r.answered);
        return r;
      };
      if (c.dear) {
        EXPECT_EQ(call("get_output5").result, Value::int32(1)) << "the compile is late";
      }
      for (int round = 0; round < 2; ++round) {
        for (const char* method : {"get_output1", "get_output2", "get_output21"}) {
          SCOPED_TRACE(method);
          const veilhost::CallResult r = call(method);
          const veilhost::CallResult mismatch = call("get_output5");
          if (c.dear) continue;
          EXPECT_EQ(r.hasResult, std::string(method) != "get_output21") << "get_output21 has no SM2 key";
          EXPECT_EQ(mismatch.result, Value::int32(0));
        }
      }
    }
  }
}

// A compile that is late (here, made so by the test) holds the text back,
// key by key and call by call, and is used once it ends: the page's rule and
// filter then decide, with no need to set them again.
TEST_F(PagePatterns, ALateCompileIsUsedOnceItEnds) {
  const std::string rule = testing_support::kPropertyRule;
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
    pattern_worker_seam::delayCompiles(kPatternCompileBudget * 5);
    veilhost::Instance& instance = open(mode.minor, {{"input2", "[!-~]*"}, {"input3", rule}});
    veilhost::ScriptObject& obj = page(instance);
    instance.typeText("P");
    EXPECT_EQ(text(instance), "") << "the filter's compile is late";
    pattern_worker_seam::delayCompiles(std::chrono::milliseconds(0));
    ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
    instance.typeText("Passw0rd!");
    EXPECT_EQ(text(instance), "Passw0rd!") << "the filter's compile, ended, is used";

    pattern_worker_seam::delayCompiles(kPatternCompileBudget * 5);
    EXPECT_FALSE(obj.invoke("get_output1").hasResult) << "the rule's compile is late";
    EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1));
    pattern_worker_seam::delayCompiles(std::chrono::milliseconds(0));
    ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
    EXPECT_TRUE(obj.invoke("get_output1").hasResult) << "the rule's compile, ended, is used";
    EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0));
  }
}

// A machine so busy that each match's worker waits for the processor past
// the deadline by the clock (here, asleep inside the match) still lets the
// page's filter take each key and its rule pass the password: the deadline
// counts the processor time the match had.
TEST_F(PagePatterns, AWorkerKeptWaitingDoesNotRefuseTheFilterOrTheRule) {
  const std::string rule = testing_support::kPropertyRule;
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    veilhost::Instance& instance = open(mode.minor, {{"input2", "[!-~]*"}, {"input3", rule}});
    veilhost::ScriptObject& obj = page(instance);
    pattern_worker_seam::sleepInsideMatches(kPatternMatchDeadline * 2);
    for (char c : std::string("Passw0rd!")) {
      EXPECT_LT(millisecondsTaken([&] { instance.typeText(std::string(1, c)); }), kHangBoundMs);
    }
    EXPECT_EQ(text(instance), "Passw0rd!");
    EXPECT_TRUE(obj.invoke("get_output1").hasResult);
    EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0));
    pattern_worker_seam::sleepInsideMatches(std::chrono::milliseconds(0));
  }
}

// Work ICU does between two of its checks, which no check can cut short: the
// patterns that cost most per call found. Over any text the field takes,
// each key and output call ends within the bound, in both modes, and holds
// the text back.
TEST_F(PagePatterns, WorkBetweenTwoChecksIsBoundedPerKeyAndCall) {
  const std::string backReferences = [] {
    std::string pattern = "(?i)()" + repeated("(?:|)", 14);
    while (pattern.size() + 6 < 600) pattern += "\\1{10}";
    return pattern + "x";
  }();
  const std::string boundaryTests = "(?:a|b)*" + repeated("\\B", 295) + "c";
  const std::string short1 = "a";
  const std::string atTheLimit(kPatternTextLimit, 'a');
  const std::string far(30000, 'a');
  for (const Mode& mode : kModes) {
    for (const std::string* pattern : {&backReferences, &boundaryTests}) {
      for (const std::string* typed : {&short1, &atTheLimit, &far}) {
        SCOPED_TRACE(std::string(mode.name) + ": " + pattern->substr(0, 20) + " over " +
                     std::to_string(typed->size()));
        veilhost::Instance& instance = open(mode.minor, {{"input4", "100000"}});
        veilhost::ScriptObject& obj = page(instance);
        place(instance, *typed);
        ASSERT_TRUE(obj.setProperty("input3", Value::string(*pattern)));
        for (const char* method : {"get_output5", "get_output1", "get_output5", "get_output2"}) {
          SCOPED_TRACE(method);
          veilhost::CallResult r;
          EXPECT_LT(millisecondsTaken([&] { r = obj.invoke(method); }), kHangBoundMs / 2);
          if (std::string(method) == "get_output5") {
            EXPECT_EQ(r.result, Value::int32(1));
          } else {
            EXPECT_FALSE(r.hasResult);
          }
        }
        // The matches left behind end on their own, within well under a
        // second of one core each; until then they hold workers, and a key
        // could find none free.
        ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(10)));
        ASSERT_TRUE(obj.setProperty("input2", Value::string(*pattern)));
        for (int key = 0; key < 2; ++key) {
          EXPECT_LT(millisecondsTaken([&] { instance.typeText("a"); }), kHangBoundMs / 2);
        }
        EXPECT_EQ(text(instance), *typed);
        ASSERT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(10)));
      }
    }
  }
}

// Patterns whose match saves few backtracking states but does long work
// between them, growing with the text: back-references over a thousand
// letters, and scans in look-aheads and possessive groups over texts at the
// limit. With the step count alone each output call took from a second to
// nearly two over thirty thousand units, and keys in the hosted field as
// long. Each call and key now ends soon after the deadline and holds the
// text back.
TEST_F(PagePatterns, SlowMatchesHoldTheTextBack) {
  const std::string letters(1000, 'a');
  const std::string ffi = repeated("\xEF\xAC\x83", kPatternTextLimit);  // U+FB03, folded to three letters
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

// Every page pattern is matched only over a text up to kPatternTextLimit
// units: beyond it the text is held back at once, whether it arrives in one
// paste (the hosted field matches the whole proposed text against input2) or
// is checked by an output call against input3; up to it, the pattern decides
// as ever.
TEST_F(PagePatterns, PatternsHoldBackTextsOverTheTextLimit) {
  const struct {
    const char* what;
    std::string pattern;  // matches any run of the letter a
  } cases[] = {
      {"a back-reference", "(a)\\1*"},
      {"a named back-reference", "(?<n>a)\\k<n>*"},
      {"a group without a back-reference", "(?i)(a)*"},
      {"a look-ahead", "(?=a*$)a*"},
      {"two word-boundary tests", "\\ba*\\b"},
  };
  const std::string atTheLimit(kPatternTextLimit, 'a');
  const std::string far(30000, 'a');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("input2, Core Animation");
      veilhost::Instance& instance = open(12, {{"input4", "100000"}, {"input2", c.pattern}});
      instance.press(pasted(atTheLimit));
      EXPECT_EQ(text(instance), atTheLimit);
      instance.press(pasted("a"));
      EXPECT_EQ(text(instance), atTheLimit);
      page(instance).invoke("ClearSeCtrl");
      EXPECT_LT(millisecondsTaken([&] { instance.press(pasted(far)); }), kHangBoundMs);
      EXPECT_EQ(text(instance), "");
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
        const bool passes = typed == atTheLimit;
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
