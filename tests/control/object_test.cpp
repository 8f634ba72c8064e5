// The scriptable object as the page sees it: its names, its defaults and the
// methods that need no cipher.
#include <gtest/gtest.h>

#include "support/plugin_harness.h"

namespace {

using testing_support::PluginHarness;
using veilhost::Value;

using ScriptableObject = PluginHarness;
using PlainOutputs = PluginHarness;

// Method names run from get_output1 to get_output22 plus ClearSeCtrl, which sits at index 22 of
// methodIdentifierNames; none of those method names is also a property.
TEST_F(ScriptableObject, MethodAndPropertyNames) {
  veilhost::ScriptObject& obj = page(newInstance());
  for (int i = 1; i <= 22; ++i) {
    const std::string name = "get_output" + std::to_string(i);
    EXPECT_TRUE(obj.hasMethod(name)) << name;
    EXPECT_FALSE(obj.hasProperty(name)) << name;
  }
  EXPECT_TRUE(obj.hasMethod("ClearSeCtrl"));
  EXPECT_EQ(veilfield::methodIdentifierNames[22], std::string("ClearSeCtrl"));
  // Properties are input0 to input17 and the four callback names.
  for (int i = 0; i <= 17; ++i) {
    const std::string name = "input" + std::to_string(i);
    EXPECT_TRUE(obj.hasProperty(name)) << name;
    EXPECT_FALSE(obj.hasMethod(name)) << name;
  }
  for (const char* name : {"returncallback", "tabcallback", "losefocuscallback", "havefocuscallback"}) {
    EXPECT_TRUE(obj.hasProperty(name)) << name;
  }
  // Lookup is exact and case-sensitive: clearsectrl and Input0 fail, and a name outside both
  // lists, even the empty one, is refused by every operation.
  for (const char* name : {"get_output0", "get_output23", "clearsectrl", "input18", "Input0", "", "length"}) {
    EXPECT_FALSE(obj.hasMethod(name)) << name;
    EXPECT_FALSE(obj.hasProperty(name)) << name;
    EXPECT_FALSE(obj.invoke(name).answered) << name;
    EXPECT_FALSE(obj.getProperty(name).answered) << name;
    EXPECT_FALSE(obj.setProperty(name, Value::int32(1))) << name;
  }
}

// Only string identifiers name members: the integer identifier 3 is answered by neither invoke nor
// getProperty.
TEST_F(ScriptableObject, IntegerIdentifiersAreNoNames) {
  veilhost::ScriptObject& obj = page(newInstance());
  NPIdentifier three = veilhost::Browser::get().table()->getintidentifier(3);
  EXPECT_FALSE(obj.invoke(three, {}).answered);
  EXPECT_FALSE(obj.getProperty(three).answered);
}

TEST_F(ScriptableObject, Defaults) {
  veilhost::ScriptObject& obj = page(newInstance());
  const struct {
    const char* name;
    int32_t value;
  } ints[] = {{"input0", 0}, {"input4", 100}, {"input5", 0},  {"input7", 0},
              {"input14", 1}, {"input15", 16777215}, {"input16", 3}, {"input17", 1}};
  for (const auto& c : ints) {
    auto got = obj.getProperty(c.name);
    EXPECT_TRUE(got.answered && got.hasResult) << c.name;
    // Compared only when present, so a missing result fails once instead of again through a
    // meaningless comparison.
    if (got.hasResult) {
      EXPECT_EQ(got.result, Value::int32(c.value)) << c.name;
    }
  }
  // String settings and tabcallback are answered with no result until something is stored in them.
  for (const char* text : {"input1", "input2", "input3", "input6", "input8", "input13", "tabcallback"}) {
    auto got = obj.getProperty(text);
    EXPECT_TRUE(got.answered) << text;
    EXPECT_FALSE(got.hasResult) << text;
  }
  // Strength values of a new object: class count 0, simple flag 1, bitmask 0, mismatch 0.
  EXPECT_EQ(obj.invoke("get_output4").result, Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output12").result, Value::int32(1));
  EXPECT_EQ(obj.invoke("get_output16").result, Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0));
}

// The binding depends on the system version: the default instance binds the record and no field,
// while one made after setting 10.12 binds the record's textField and no record.
TEST_F(ScriptableObject, BoundToItsRecordOrField) {
  veilhost::Instance& cg = newInstance();
  EXPECT_EQ(object(cg)->m_record, record(cg));
  EXPECT_EQ(object(cg)->m_textfield, nullptr);
  gestalt_seam::setSystemVersion(10, 12, 0);
  veilhost::Instance& ca = newInstance();
  EXPECT_EQ(object(ca)->m_record, nullptr);
  EXPECT_EQ(object(ca)->m_textfield, record(ca)->textField);
  EXPECT_NE(object(ca)->m_textfield, nullptr);
}

TEST_F(ScriptableObject, CreateWithOtherKindsBindsNothing) {
  veilhost::Instance& instance = newInstance();
  // Kind 2 binds neither pointer even with a record given, while m_npp is still set.
  NPObject* obj = veilfield::createEditNPObject(instance.npp(), record(instance), 2);
  ASSERT_NE(obj, nullptr);
  auto* plugin = veilfield::asEditorPlugin(obj);
  EXPECT_EQ(plugin->m_record, nullptr);
  EXPECT_EQ(plugin->m_textfield, nullptr);
  EXPECT_EQ(plugin->m_npp, instance.npp());
  plugin->clear();  // bound to nothing: nothing happens
  EXPECT_EQ(plugin->m_simplepass.value.intValue, 1);
  NPObject* none = veilfield::createEditNPObject(instance.npp(), nullptr, 0);
  EXPECT_EQ(veilfield::asEditorPlugin(none)->m_textfield, nullptr);
  // Objects made directly by createEditNPObject are released here, since TearDown checks that
  // nothing allocated is left.
  veilhost::Browser::get().table()->releaseobject(obj);
  veilhost::Browser::get().table()->releaseobject(none);
}

TEST_F(ScriptableObject, BuffersAreReleasedWithTheObject) {
  veilhost::ScriptObject& obj = page(newInstance());
  obj.setProperty("input1", Value::string("key"));
  obj.setProperty("input2", Value::string("[a-z]*"));
  obj.setProperty("input3", Value::string("[a-z]+"));
  // TearDown checks that nothing the plug-in or host allocated is left; the
  // sanitizer build checks the buffers themselves.
}

// The operations nothing in the system calls. resetdefaults puts every
// setting but the strings back (input0 to true) and leaves the three buffers
// unset by releasing them, so none is lost; freebuffers releases them alone;
// the free function clear empties only a hosted field, never the record.
TEST_F(ScriptableObject, ResetDefaultsFreeBuffersAndFreeClear) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  veilfield::editorplugin* plugin = object(instance);
  // Moves every integer property, string buffer and strength field away from its default, writing
  // the strength fields with setInt32 directly.
  auto setEverything = [&] {
    for (const auto& [name, value] : {std::pair{"input4", 9}, {"input5", 4}, {"input7", 3}, {"input14", 0},
                                      {"input15", 1}, {"input16", 1}, {"input17", 0}}) {
      obj.setProperty(name, Value::int32(value));
    }
    for (const char* name : {"input1", "input2", "input3"}) obj.setProperty(name, Value::string("[a-z]+"));
    obj.setProperty("input8", Value::string("kept"));
    veilfield::setInt32(plugin->m_passlevel, 3);
    veilfield::setInt32(plugin->m_simplepass, 0);
    veilfield::setInt32(plugin->m_mismatch, 1);
    veilfield::setInt32(plugin->m_passlevelex, 15);
  };

  setEverything();
  // resetdefaults and freebuffers each return the object they act on.
  EXPECT_EQ(plugin->resetdefaults(), plugin);
  const struct {
    const char* name;
    int32_t value;
  } ints[] = {{"input0", 1},  {"input4", 100}, {"input5", 0},  {"input7", 0},
              {"input14", 1}, {"input15", 16777215}, {"input16", 3}, {"input17", 1}};
  // input0 comes back as 1 after the reset, while a new object reads 0.
  for (const auto& c : ints) EXPECT_EQ(obj.getProperty(c.name).result, Value::int32(c.value)) << c.name;
  for (const char* name : {"input1", "input2", "input3"}) EXPECT_FALSE(obj.getProperty(name).hasResult) << name;
  EXPECT_EQ(obj.getProperty("input8").result, Value::string("kept"));
  EXPECT_EQ(obj.invoke("get_output4").result, Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output12").result, Value::int32(1));
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output16").result, Value::int32(0));
  EXPECT_EQ(plugin->m_record, record(instance)) << "the binding stays";
  obj.setProperty("input2", Value::string("[0-9]+"));
  EXPECT_EQ(obj.getProperty("input2").result, Value::string("[0-9]+")) << "unset again, so writable once more";

  setEverything();
  EXPECT_EQ(plugin->freebuffers(), plugin);
  for (const char* name : {"input1", "input2", "input3"}) EXPECT_FALSE(obj.getProperty(name).hasResult) << name;
  // freebuffers leaves the integer settings as they were: input4 still reads 9.
  EXPECT_EQ(obj.getProperty("input4").result, Value::int32(9));

  instance.typeText("abc");
  EXPECT_EQ(veilfield::clear(plugin), plugin);
  // The record still holds abc after clear: length 3.
  EXPECT_EQ(obj.invoke("get_output3").result, Value::int32(3));
}

TEST_F(ScriptableObject, AppendString) {
  std::string dst;
  // The separator | goes only between entries: the first append into an empty string adds none.
  veilfield::appendString(dst, "([0-9])");
  veilfield::appendString(dst, "([a-z])");
  EXPECT_EQ(dst, "([0-9])|([a-z])");
}

// The plain methods over the text of the self-drawn field.
TEST_F(PlainOutputs, LengthAndMinimumLength) {
  // input7 6 is the minimum length; get_output8 gives 1 for an empty text, 2 for a shorter one and
  // 0 once the length is reached.
  veilhost::Instance& instance = newInstance({{"input7", "6"}});
  veilhost::ScriptObject& obj = page(instance);
  struct Case {
    const char* typed;
    int32_t length;
    int32_t minimumCheck;
  } cases[] = {{"", 0, 1}, {"abcde", 5, 2}, {"abcdef", 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // ClearSeCtrl empties the field so each case starts from no text.
    obj.invoke("ClearSeCtrl");
    instance.typeText(c.typed);
    EXPECT_EQ(obj.invoke("get_output3").result, Value::int32(c.length));
    EXPECT_EQ(obj.invoke("get_output8").result, Value::int32(c.minimumCheck));
  }
  obj.setProperty("input7", Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output8").result, Value::int32(0));
}

TEST_F(PlainOutputs, LengthCountsUtf16Units) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  record(instance)->typedText = icu::UnicodeString::fromUTF8("ab\xF0\x9F\x98\x80");
  // The last character lies outside the Basic Multilingual Plane and takes two UTF-16 units, so 2
  // + 2 = 4.
  EXPECT_EQ(obj.invoke("get_output3").result, Value::int32(4));
}

TEST_F(PlainOutputs, NoTextSource) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  // Without a record there is no text: length 0 and minimum check 1, as for an empty text; the
  // record is put back afterwards.
  object(instance)->m_record = nullptr;
  EXPECT_EQ(obj.invoke("get_output3").result, Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output8").result, Value::int32(1));
  object(instance)->m_record = record(instance);
}

TEST_F(PlainOutputs, MismatchFlag) {
  veilhost::Instance& instance = newInstance({{"input3", "[0-9]+"}});
  veilhost::ScriptObject& obj = page(instance);
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0)) << "empty text: no check";
  instance.typeText("12a");
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1));
  auto wrapped = obj.invoke("get_output1");
  EXPECT_TRUE(wrapped.answered);
  // 12a fails [0-9]+, so get_output1 answers with no result and the flag stays 1.
  EXPECT_FALSE(wrapped.hasResult);
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1));
  // Backspace removes the a, leaving 123, which passes and clears the flag.
  instance.press(veilhost::namedKey("backspace").value());
  instance.typeText("3");
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(0));
  EXPECT_TRUE(obj.invoke("get_output1").hasResult);
  // Clearing keeps the flag; an empty text is not checked.
  instance.typeText("x");
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1));
  obj.invoke("ClearSeCtrl");
  EXPECT_EQ(obj.invoke("get_output3").result, Value::int32(0));
  EXPECT_EQ(obj.invoke("get_output8").result, Value::int32(1));
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1));
}

TEST_F(PlainOutputs, InvalidCheckPatternPassesAndKeepsTheFlag) {
  // ( is not a valid pattern; the check lets the text through and leaves the flag, set by hand, at
  // 1.
  veilhost::Instance& instance = newInstance({{"input3", "("}});
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("abc");
  object(instance)->m_mismatch.value.intValue = 1;
  EXPECT_TRUE(obj.invoke("get_output1").hasResult);
  EXPECT_TRUE(obj.invoke("get_output2").hasResult);
  EXPECT_EQ(obj.invoke("get_output5").result, Value::int32(1));
}

TEST_F(PlainOutputs, StrengthValuesFollowTheText) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("aB3!");
  EXPECT_EQ(obj.invoke("get_output4").result, Value::int32(3));
  EXPECT_EQ(obj.invoke("get_output16").result, Value::int32(15));
  EXPECT_EQ(obj.invoke("get_output12").result, Value::int32(0));
  obj.invoke("ClearSeCtrl");  // clearing recomputes nothing
  EXPECT_EQ(obj.invoke("get_output4").result, Value::int32(3));
}

TEST_F(PlainOutputs, ArgumentsAreIgnoredAndNoResultLeavesTheSlot) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("abc");
  const std::vector<Value> extra = {Value::int32(7), Value::string("x"), Value::number(1.5), Value::null()};
  // Extra arguments of any type change no result: each method gives the same value with and
  // without them.
  for (const char* method : {"get_output3", "get_output4", "get_output5", "get_output8", "get_output12",
                             "get_output16", "get_output1", "get_output2"}) {
    SCOPED_TRACE(method);
    auto plain = obj.invoke(method);
    auto withArgs = obj.invoke(method, extra);
    EXPECT_TRUE(withArgs.answered);
    EXPECT_EQ(plain.result, withArgs.result);
  }
  // get_output6 and ClearSeCtrl answer with no result whatever they are given.
  for (const char* method : {"get_output6", "ClearSeCtrl"}) {
    auto r = obj.invoke(method, extra);
    EXPECT_TRUE(r.answered) << method;
    EXPECT_FALSE(r.hasResult) << method;
  }
}

// Methods whose settings are missing still answer, without a result
// (get_output18 needs no setting).
TEST_F(PlainOutputs, MethodsWithoutTheirSettingsAnswerWithoutResult) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("abc");
  // Each call passes an argument, which the methods ignore; none of these has its settings on a
  // new object.
  for (int i : {10, 11, 13, 14, 15, 17, 19, 21, 22}) {
    auto r = obj.invoke("get_output" + std::to_string(i), {Value::int32(1)});
    EXPECT_TRUE(r.answered) << i;
    EXPECT_FALSE(r.hasResult) << i;
  }
}

}  // namespace
