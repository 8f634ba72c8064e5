// The script properties as the page sees them: what each accepts, how it
// stores it, and what reading it back gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "config/read_back.h"
#include "support/plugin_harness.h"

namespace {

using testing_support::PluginHarness;
using veilhost::Value;
using ScriptProperties = PluginHarness;

// The int32 limits, used where strings saturate and doubles truncate to the edges of the range.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// This is the pattern that input6 "1111" builds for input2 and input3: four alternatives for
// symbols, digits, lower case and upper case, in that order, repeated any number of times.
const char kFourClasses[] = "(([\\x20-\\x2F\\x3A-\\x40\\x5B-\\x60\\x7B-\\x7E])|([0-9])|([a-z])|([A-Z]))*";

// These one-line builders keep each row of the case table short.
Value str(std::string_view bytes) { return Value::string(bytes); }
Value i32(int32_t v) { return Value::int32(v); }
Value dbl(double v) { return Value::number(v); }

// A Set is one property write; the case applies a list of them in order before reading.
struct Set {
  std::string name;
  Value value;
};

struct PropertyCase {
  const char* what;
  std::vector<Set> sets;  // applied in order; each must answer true
  // This is the property read after every write in the case, which is not always one of the
  // properties written; for example, input6 is checked through input2 and input3.
  std::string get;
  std::optional<Value> expected;  // nullopt: answered true with no value
};

// In each group, a refused type still answers true and leaves the earlier value. For example,
// "input4 double refused" reads back the default 100. A string for input5 gives its leading
// decimal number, so "2147483648", one past kMax, reads back as kMax.
TEST_F(ScriptProperties, EachPropertyTakesStoresAndReadsBackByItsRule) {
  const PropertyCase cases[] = {
      // Defaults of a new object.
      {"input4 default", {}, "input4", i32(100)},
      {"input14 default", {}, "input14", i32(1)},
      {"input15 default", {}, "input15", i32(0xFFFFFF)},
      {"input16 default", {}, "input16", i32(3)},
      {"input17 default", {}, "input17", i32(1)},
      {"input1 default", {}, "input1", std::nullopt},

      // input0: int32 only, any non-zero value is true.
      {"input0 int32 5", {{"input0", i32(5)}}, "input0", i32(1)},
      {"input0 int32 -1", {{"input0", i32(-1)}}, "input0", i32(1)},
      {"input0 back to 0", {{"input0", i32(5)}, {"input0", i32(0)}}, "input0", i32(0)},
      {"input0 boolean refused", {{"input0", Value::boolean(true)}}, "input0", i32(0)},
      {"input0 double refused", {{"input0", dbl(1.0)}}, "input0", i32(0)},
      {"input0 string refused", {{"input0", str("1")}}, "input0", i32(0)},

      // input1: string only, no write-once; an empty string unsets it.
      {"input1 copy", {{"input1", str("key")}}, "input1", str("key")},
      {"input1 replaced", {{"input1", str("key")}, {"input1", str("other")}}, "input1", str("other")},
      {"input1 empty unsets", {{"input1", str("key")}, {"input1", str("")}}, "input1", std::nullopt},
      {"input1 int32 refused", {{"input1", str("key")}, {"input1", i32(5)}}, "input1", str("key")},
      {"input1 read up to zero byte", {{"input1", str(std::string("ab\0cd", 5))}}, "input1", str("ab")},

      // input2 and input3: taken only while unset; input6 replaces both anyway.
      {"input2 write-once", {{"input2", str("[0-9]")}, {"input2", str("[a-z]")}}, "input2", str("[0-9]")},
      {"input2 empty leaves it unset", {{"input2", str("")}, {"input2", str("[a-z]")}}, "input2", str("[a-z]")},
      {"input2 int32 refused", {{"input2", i32(1)}}, "input2", std::nullopt},
      {"input2 replaced by input6", {{"input2", str("[0-9]")}, {"input6", str("0010")}}, "input2",
       str("(([0-9]))*")},
      {"input3 built by input6 when unset", {{"input2", str("[0-9]")}, {"input6", str("0010")}}, "input3",
       str("(([0-9]))*")},
      {"input2 after input6 is set", {{"input6", str("0010")}, {"input2", str("x")}}, "input2",
       str("(([0-9]))*")},
      {"input3 write-once", {{"input3", str("a")}, {"input3", str("b")}}, "input3", str("a")},
      {"input3 read up to zero byte", {{"input3", str(std::string("[0-9]\0x", 7))}}, "input3", str("[0-9]")},

      // input4: int32 only, below 1 stores 0.
      {"input4 0", {{"input4", i32(0)}}, "input4", i32(0)},
      {"input4 -5", {{"input4", i32(-5)}}, "input4", i32(0)},
      {"input4 int32 minimum", {{"input4", i32(kMin)}}, "input4", i32(0)},
      {"input4 1", {{"input4", i32(1)}}, "input4", i32(1)},
      {"input4 double refused", {{"input4", dbl(12.0)}}, "input4", i32(100)},
      {"input4 string refused", {{"input4", str("12")}}, "input4", i32(100)},

      // input5: int32 unchanged, or the decimal number at a string's start.
      {"input5 int32 -3", {{"input5", i32(-3)}}, "input5", i32(-3)},
      {"input5 digits then letters", {{"input5", str("12ab")}}, "input5", i32(12)},
      {"input5 letters only", {{"input5", str("abc")}}, "input5", i32(0)},
      {"input5 space and sign", {{"input5", str(" \t-7")}}, "input5", i32(-7)},
      {"input5 one digit, exact buffer", {{"input5", str("7")}}, "input5", i32(7)},
      {"input5 empty string", {{"input5", i32(5)}, {"input5", str("")}}, "input5", i32(0)},
      {"input5 above int32 saturates", {{"input5", str("99999999999")}}, "input5", i32(kMax)},
      {"input5 below int32 saturates", {{"input5", str("-99999999999")}}, "input5", i32(kMin)},
      {"input5 just above int32", {{"input5", str("2147483648")}}, "input5", i32(kMax)},
      {"input5 double refused", {{"input5", i32(5)}, {"input5", dbl(4.0)}}, "input5", i32(5)},

      // input6: exactly four bytes build both patterns; no value to read.
      {"input6 1111", {{"input6", str("1111")}}, "input2", str(kFourClasses)},
      {"input6 1010", {{"input6", str("1010")}}, "input3", str("(([0-9])|([A-Z]))*")},
      {"input6 0000 keeps its line feed", {{"input6", str("0000")}}, "input2", str("(([^.])&&([^\n]))*")},
      {"input6 without a 1", {{"input6", str("0200")}}, "input3", str("()*")},
      {"input6 five bytes", {{"input6", str("11111")}}, "input2", std::nullopt},
      {"input6 three bytes", {{"input6", str("111")}}, "input3", std::nullopt},
      {"input6 int32", {{"input6", i32(1111)}}, "input2", std::nullopt},
      {"input6 reads no value", {{"input6", str("1111")}}, "input6", std::nullopt},

      // input7: int32 only, below 0 stores 0.
      {"input7 -1", {{"input7", i32(-1)}}, "input7", i32(0)},
      {"input7 0", {{"input7", i32(0)}}, "input7", i32(0)},
      {"input7 9", {{"input7", i32(9)}}, "input7", i32(9)},
      {"input7 double refused", {{"input7", dbl(3.0)}}, "input7", i32(0)},

      // Plain texts: any string replaces them, an empty one empties them.
      {"input8 emptied", {{"input8", str("k")}, {"input8", str("")}}, "input8", std::nullopt},
      {"input8 int32 refused", {{"input8", str("k")}, {"input8", i32(1)}}, "input8", str("k")},
      {"input9 copy", {{"input9", str("text")}}, "input9", str("text")},
      {"input12 whole, whatever input10 holds",
       {{"input10", str(std::string(300, 'c'))}, {"input12", str("aux")}}, "input12", str("aux")},
      {"input11 copy", {{"input11", str("30818902818100")}}, "input11", str("30818902818100")},
      {"input13 read up to zero byte", {{"input13", str(std::string("ab\0cd", 5))}}, "input13", str("ab")},
      {"input13 leading zero byte", {{"input13", str(std::string("\0ab", 3))}}, "input13", str("")},
      {"returncallback copy", {{"returncallback", str("onReturn()")}}, "returncallback", str("onReturn()")},
      {"tabcallback emptied", {{"tabcallback", str("t()")}, {"tabcallback", str("")}}, "tabcallback",
       std::nullopt},
      {"losefocuscallback copy", {{"losefocuscallback", str("l()")}}, "losefocuscallback", str("l()")},
      {"havefocuscallback copy", {{"havefocuscallback", str("h()")}}, "havefocuscallback", str("h()")},

      // input14..input17: int32 or double, 0 or below stores 0, doubles truncated.
      {"input14 double 2.9", {{"input14", dbl(2.9)}}, "input14", i32(2)},
      {"input14 double -1.5", {{"input14", dbl(-1.5)}}, "input14", i32(0)},
      {"input14 double 0.5", {{"input14", dbl(0.5)}}, "input14", i32(0)},
      {"input14 not-a-number", {{"input14", dbl(std::nan(""))}}, "input14", i32(0)},
      {"input14 double 2^31", {{"input14", dbl(2147483648.0)}}, "input14", i32(kMin)},
      {"input14 double 1e300", {{"input14", dbl(1e300)}}, "input14", i32(kMin)},
      {"input14 infinity", {{"input14", dbl(std::numeric_limits<double>::infinity())}}, "input14", i32(kMin)},
      {"input14 largest truncated", {{"input14", dbl(2147483647.9)}}, "input14", i32(kMax)},
      {"input14 int32 7", {{"input14", i32(7)}}, "input14", i32(7)},
      {"input14 int32 -7", {{"input14", i32(-7)}}, "input14", i32(0)},
      {"input14 string refused", {{"input14", str("5")}}, "input14", i32(1)},
      {"input14 boolean refused", {{"input14", Value::boolean(true)}}, "input14", i32(1)},
      {"input15 int32 colour", {{"input15", i32(0x336699)}}, "input15", i32(0x336699)},
      {"input15 high bits kept", {{"input15", i32(0x7F336699)}}, "input15", i32(0x7F336699)},
      {"input15 double colour", {{"input15", dbl(3368601.0)}}, "input15", i32(0x336699)},
      {"input15 string refused", {{"input15", str("0")}}, "input15", i32(0xFFFFFF)},
      {"input16 0", {{"input16", i32(0)}}, "input16", i32(0)},
      {"input16 -1", {{"input16", i32(-1)}}, "input16", i32(0)},
      {"input17 double 0", {{"input17", dbl(0.0)}}, "input17", i32(0)},
      {"input17 null refused", {{"input17", Value::null()}}, "input17", i32(1)},
  };
  // Each case gets a new instance, so its defaults and earlier writes come only from its own list.
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = newInstance();
    // Without a live instance, the writes and the read would test nothing, so the case stops here.
    ASSERT_TRUE(instance.alive());
    veilhost::ScriptObject& obj = page(instance);
    // Every write must answer true, including the refused types, so the table checks refusal only
    // through the value read back.
    for (const Set& s : c.sets) EXPECT_TRUE(obj.setProperty(s.name, s.value)) << s.name;
    // With nullopt, expectReadBack checks that the read answers true and carries no value.
    config_testing::expectReadBack(obj, c.get, c.expected);
  }
}

TEST_F(ScriptProperties, KeyMaterialKeepsItsFullLength) {
  // The buffer keeps the full byte count even where a zero byte cuts the
  // copied text short; the session key is derived from that many bytes.
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  // These five bytes hold a zero byte at index 2, so the copied text stops after "ab".
  obj.setProperty("input1", str(std::string("ab\0cd", 5)));
  veilfield::editorplugin* plugin = object(instance);
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(plugin->m_keymaterial.isSet());
  // The length keeps the full five bytes given, not the two copied before the zero byte.
  EXPECT_EQ(plugin->m_keymaterial.length, 5u);
  // Six bytes are read: "ab", the three counted bytes left zero, and one zero byte after the five
  // counted.
  EXPECT_EQ(std::string(plugin->m_keymaterial.bytes.get(), 6), std::string("ab\0\0\0\0", 6));

  // An empty string both clears the flag and drops the length to 0.
  obj.setProperty("input1", str(""));
  EXPECT_FALSE(plugin->m_keymaterial.isSet());
  EXPECT_EQ(plugin->m_keymaterial.length, 0u);
}

TEST_F(ScriptProperties, NamesOutsideTheTableAnswerFalse) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  // Every name in the identifier table must be known, so the refusals below come from the name
  // alone.
  for (const char* name : veilfield::propertyIdentifiersNames) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(obj.hasProperty(name));
  }
  // These near misses differ in case, drop or add a digit, name a method, or are empty.
  for (const char* name : {"input18", "Input0", "input", "ClearSeCtrl", "get_output1", "input00", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(obj.hasProperty(name));
    // Both an int32 and a four-byte string are refused; the string is the form that input6
    // accepts.
    EXPECT_FALSE(obj.setProperty(name, i32(1)));
    EXPECT_FALSE(obj.setProperty(name, str("1111")));
    veilhost::CallResult read = obj.getProperty(name);
    // Unlike a refused value on a known name, an unknown name does not even answer.
    EXPECT_FALSE(read.answered);
    EXPECT_FALSE(read.hasResult);
  }
  // An integer identifier, not a name, is refused in the same way.
  NPIdentifier zero = veilhost::Browser::get().identifiers().forInt(0);
  EXPECT_FALSE(obj.setProperty(zero, i32(1)));
  EXPECT_FALSE(obj.getProperty(zero).answered);
  // Nothing the refused names carried reached a setting.
  EXPECT_EQ(obj.getProperty("input0").result, i32(0));
  // input2 still unset shows that "1111" built no pattern, as a write to input6 would have.
  EXPECT_FALSE(obj.getProperty("input2").hasResult);
}

TEST_F(ScriptProperties, TextResultIsAHostBlockTheHostFrees) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  // Six bytes with a zero byte at index 3; reading stops there, so the text reads back as "abc".
  obj.setProperty("input12", str(std::string("abc\0ef", 6)));
  veilhost::Browser& browser = veilhost::Browser::get();
  // The outstanding host blocks are counted here, so the checks below can see exactly the one
  // block the read allocates and then frees.
  const std::size_t blocksBefore = browser.memory().outstandingBlocks();

  // Called directly, so the result can be looked at before the host frees it.
  NPVariant result{};
  // The variant starts as Void, so it holds a known type before getProperty fills it.
  result.type = NPVariantType_Void;
  NPIdentifier name = browser.identifiers().forName("input12");
  // The class's getProperty is called directly rather than through the page's handle, which frees
  // the result at once.
  ASSERT_TRUE(obj.get()->_class->getProperty(obj.get(), name, &result));
  ASSERT_EQ(result.type, NPVariantType_String);
  const NPString& text = result.value.stringValue;
  // The length counts the three text bytes, not the zero byte after them.
  EXPECT_EQ(text.UTF8Length, 3u);
  // One byte more than the stored value, ending in a zero byte.
  EXPECT_EQ(browser.memory().sizeOf(text.UTF8Characters), 7u);
  EXPECT_EQ(std::string(text.UTF8Characters, 4), std::string("abc\0", 4));
  // Until released, the result holds exactly one host block.
  EXPECT_EQ(browser.memory().outstandingBlocks(), blocksBefore + 1);
  browser.releaseVariant(result);
  // releaseVariant frees that block, bringing the count back to the baseline.
  EXPECT_EQ(browser.memory().outstandingBlocks(), blocksBefore);

  // Through the page's handle the host frees it at once.
  EXPECT_EQ(obj.getProperty("input12").result, str("abc"));
  // Reading through the handle leaves no block behind.
  EXPECT_EQ(browser.memory().outstandingBlocks(), blocksBefore);
}

TEST_F(ScriptProperties, WithoutHostMemoryATextReadsAsNoValue) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  obj.setProperty("input8", str("key"));
  // Host allocation is made to fail for this one read only. It is restored before the checks, so
  // later reads and the fixture's teardown allocate normally.
  veilhost::Browser::get().config().memAllocFails = true;
  veilhost::CallResult read = obj.getProperty("input8");
  veilhost::Browser::get().config().memAllocFails = false;
  // The read still answers true; only the value is missing, because no host block could hold the
  // text.
  EXPECT_TRUE(read.answered);
  EXPECT_FALSE(read.hasResult);
  EXPECT_EQ(obj.getProperty("input8").result, str("key"));  // the setting itself is intact
}

}  // namespace
