// The typed text under the session key, and its digest, checked against
// independent computations.
#include <gtest/gtest.h>

#include "crypto/openssl_reference.h"
#include "support/hang_bound.h"
#include "support/plugin_harness.h"
#include "support/run_program.h"

namespace {

using testing_support::PluginHarness;
using veilhost::Value;

using TextOutputs = PluginHarness;

// Each case clears the field, types its text and reads get_output1. The expected lengths are
// base64 lengths: 24 characters carry 16 bytes and 44 carry 32. So the 5- and 8-character texts
// give the shorter form and the 16-character text the longer one.
TEST_F(TextOutputs, WrappedTextDecryptsIndependently) {
  const std::string material = "0123456789abcdef0123456789ABCDEF";
  veilhost::Instance& instance = newInstance({{"input1", material}});
  veilhost::ScriptObject& obj = page(instance);
  struct Case {
    const char* typed;
    std::size_t characters;
  } cases[] = {{"abcde", 24}, {"abcdefghijklmnop", 44}, {"Secret-1", 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // All cases share one instance, so the field is cleared before each typing.
    obj.invoke("ClearSeCtrl");
    instance.typeText(c.typed);
    auto r = obj.invoke("get_output1");
    ASSERT_TRUE(r.hasResult);
    const std::string& wrapped = r.result.stringValue();
    EXPECT_EQ(wrapped.size(), c.characters);
    EXPECT_EQ(wrapped, reference::referenceWrap(c.typed, material));
    EXPECT_EQ(reference::referenceUnwrap(wrapped, material), c.typed);
    // A second call on the same text and material must give the same string. This shows the output
    // depends only on those two.
    EXPECT_EQ(obj.invoke("get_output1").result.stringValue(), wrapped) << "no random element";
  }
}

// The instance gets no input1 parameter, so the first wrapping uses empty key material.
TEST_F(TextOutputs, KeyMaterialChangesTheWrapping) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("abc");
  const std::string none = obj.invoke("get_output1").result.stringValue();
  EXPECT_EQ(none, reference::referenceWrap("abc", ""));  // the wrapping key is then 32 letters A
  EXPECT_EQ(reference::referenceWrappingKey(""), std::string(32, 'A'));
  // input1 changes after the text was typed, yet the next call wraps differently. So the material
  // is read when get_output1 runs, not when the text is typed.
  obj.setProperty("input1", Value::string("some key material"));
  const std::string keyed = obj.invoke("get_output1").result.stringValue();
  EXPECT_NE(keyed, none);
  EXPECT_EQ(reference::referenceUnwrap(keyed, "some key material"), "abc");
}

// Both outputs must work on the UTF-8 bytes of the typed text, not on its UTF-16 units.
TEST_F(TextOutputs, NonAsciiTextIsWrappedAndDigestedAsUtf8) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  const std::string utf8 = "caf\xC3\xA9";
  // Writing the record's typedText directly bypasses typeText, so a non-ASCII character reaches
  // the field as a UnicodeString.
  record(instance)->typedText = icu::UnicodeString::fromUTF8(utf8);
  // The material is empty because this instance has no input1.
  EXPECT_EQ(reference::referenceUnwrap(obj.invoke("get_output1").result.stringValue(), ""), utf8);
  // md5 of the five bytes, as computed by md5sum.
  EXPECT_EQ(obj.invoke("get_output2").result.stringValue(), "07117FE4A1EBD544965DC19573183DA2");
}

TEST_F(TextOutputs, DigestIsUpperCaseHexOfTheBytes) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("abc");
  EXPECT_EQ(obj.invoke("get_output2").result.stringValue(), "900150983CD24FB0D6963F7D28E17F72");  // RFC 1321
  // The same text in a clear field digests the same.
  obj.setProperty("input0", Value::int32(1));
  EXPECT_EQ(obj.invoke("get_output2").result.stringValue(), "900150983CD24FB0D6963F7D28E17F72");
}

// input3 holds a pattern the typed text is checked against before either output is given.
TEST_F(TextOutputs, EmptyTextOrFailedCheckGiveNoResult) {
  veilhost::Instance& instance = newInstance({{"input3", "[0-9]+"}});
  veilhost::ScriptObject& obj = page(instance);
  for (const char* method : {"get_output1", "get_output2"}) {
    auto r = obj.invoke(method);
    // An unanswered call and an answered call without a value are different outcomes, so both
    // flags are checked.
    EXPECT_TRUE(r.answered);
    EXPECT_FALSE(r.hasResult);
  }
  EXPECT_EQ(object(instance)->m_mismatch.value.intValue, 0) << "an empty text is not checked";
  // "12a" contains digits, so a mere search for [0-9]+ would succeed. No result here shows the
  // check needs the whole text to match.
  instance.typeText("12a");
  EXPECT_FALSE(obj.invoke("get_output2").hasResult);
  // After the failed check, get_output5 answers 1.
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1));
}

// A page's input3 that backtracks without end over the typed text: each call
// answers within a bound, and a check that ran out counts as a mismatch, also
// where the text would have matched in the end.
TEST_F(TextOutputs, RunawayCheckIsAMismatchAnsweredWithinABound) {
  // Twenty-eight letters a with no b make (a+)+b try every way of splitting the run before it
  // fails. The second pattern can never match, because x follows the end anchor. The third would
  // match through a+, yet must still count as a mismatch.
  const std::string a28(28, 'a');
  const struct {
    const char* pattern;
    std::string typed;
  } cases[] = {
      {"(a+)+b", a28},
      {"([a-zA-Z0-9!]+)+$x", "Passw0rd!Passw0rd!Passw0rd!x"},
      {"(a+)+b|a+", a28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    veilhost::Instance& instance = newInstance({{"input3", c.pattern}});
    veilhost::ScriptObject& obj = page(instance);
    instance.typeText(c.typed);
    for (const char* method : {"get_output1", "get_output2", "get_output5"}) {
      SCOPED_TRACE(method);
      veilhost::CallResult r;
      // r is assigned inside the timed lambda by reference, so the call's result is still checked
      // after timing.
      EXPECT_LT(testing_support::millisecondsTaken([&] { r = obj.invoke(method); }), testing_support::kHangBoundMs);
      EXPECT_TRUE(r.answered);
      if (std::string(method) == "get_output5") {
        EXPECT_EQ(r.result, Value::int32(1));
      } else {
        EXPECT_FALSE(r.hasResult);
        // Each case builds a new instance, so the 1 comes from this case's runaway check.
        EXPECT_EQ(object(instance)->m_mismatch.value.intValue, 1) << "a new object starts at 0";
      }
    }
  }
}

// memAllocFails lives in the process-wide browser config. Every check here is an EXPECT, so the
// reset at the end always runs, and later tests get working allocation again.
TEST_F(TextOutputs, HostOutOfMemoryGivesNoResult) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("abc");
  veilhost::Browser::get().config().memAllocFails = true;
  auto r = obj.invoke("get_output1");
  EXPECT_TRUE(r.answered);
  EXPECT_FALSE(r.hasResult);
  veilhost::Browser::get().config().memAllocFails = false;
}

}  // namespace

namespace {

// The string value of the first JSON line for `call`, as veilhost prints it.
std::string resultOf(const std::string& out, const std::string& call) {
  // The prefix must match veilhost's field order and spelling exactly; any difference makes the
  // lookup return an empty string.
  const std::string head = "{\"call\":\"" + call + "\",\"answered\":true,\"result\":{\"type\":\"string\",\"value\":\"";
  const std::size_t at = out.find(head);
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size();
  // The value ends at the next quote. If no quote follows, find gives npos and substr takes the
  // rest of the output.
  return out.substr(from, out.find('"', from) - from);
}

TEST(TextOutputsThroughVeilhost, WrappedTextAndDigestOfTypedText) {
  const std::string material = "0123456789abcdef0123456789ABCDEF";
  // Runs the real host binary as a separate process. Key material goes in through --param, the
  // text through --type, and each --call prints one JSON line.
  testing_support::Outcome run = testing_support::runProgram(
      {VEIL_HOST_PATH, "--plugin", VEIL_PLUGIN_PATH, "--param", "input1=" + material, "--focus", "--type",
       "Secret1!", "--call", "get_output1", "--call", "get_output2"});
  // The host's stderr is printed when the exit status is not zero.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(reference::referenceUnwrap(resultOf(run.out, "get_output1"), material), "Secret1!");
  EXPECT_EQ(resultOf(run.out, "get_output2"), "F3F32A2CDD2DACFD0277A3EEF483C528");  // md5sum of Secret1!
}

}  // namespace
