// The page's identifier and fingerprint methods (get_output7, get_output9,
// get_output20) on a machine with seeded facts, their results unwrapped
// independently of the plug-in's own cipher code.
#include <gtest/gtest.h>
#include <net/if.h>

#include <cmath>

#include "bsd/bsd_net_seam.h"
#include "cpu/cpuid_seam.h"
#include "crypto/openssl_reference.h"
#include "deviceinfo/device_fingerprint.h"
#include "deviceinfo/device_tree.h"
#include "support/plugin_harness.h"

namespace {

using testing_support::DeviceTree;
using veilhost::Value;

// Expected interface text: en0's IPv4 address, a colon, then its MAC as lower-case dash-separated
// pairs, built from the two en0 entries that seedIdentifiers installs.
constexpr const char* kNicInfo = "192.168.1.10:a4-5e-60-0b-1c-2d";
// Expected processor text; its ID part begins with leaf 1's first seeded value and its Vendor part
// ends with leaf 1's fourth. At 60 bytes it pads with zero bytes to 64 (four 16-byte AES blocks),
// and base64 of 64 bytes is 22 groups of 4, which gives the 88 characters checked in the first
// test.
constexpr const char* kCpuText = "Vendor[GenuineIntel-BFEBFBFF]:ID[000306A9-00000000-00000000]";
constexpr const char* kDiskSerial = "WD-WCC6Y0";
// Written to product_serial with a trailing newline; Output9 expects this text without it, so the
// newline is dropped when the serial is read.
constexpr const char* kMachineSerial = "C02XK1ZJJG5J";

// Unwraps a session-key result with OpenSSL: base64, AES-256-ECB under the
// wrapping key of the key material, the appended zero bytes removed.
std::string unwrap(const std::string& wrapped, std::string_view material) {
  // Both steps use the reference helpers, not the plug-in's cipher, so a match shows the plug-in's
  // wrapping agrees with OpenSSL.
  std::string cipher = reference::unbase64(wrapped);
  // The wrapping key is derived from the same material the instance was given; unwrapping with
  // other material would not give back the plain text.
  std::string plain = reference::aes256Ecb(cipher, reference::asKey(reference::referenceWrappingKey(material)), false);
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

// Fixture on the plug-in harness; each test calls seedIdentifiers itself, so a test that skips it
// runs on a machine with no interface, disk or serial number.
class IdentifierOutputs : public testing_support::PluginHarness {
 protected:
  // en0 with an address and a MAC, one disk with a serial number, the
  // machine's serial number and an Intel processor.
  void seedIdentifiers() {
    // Two entries for the same interface, one carrying the IPv4 address and one the link-level
    // address; together they form kNicInfo's single address:MAC item.
    bsd_net_seam::setInterfaces({testing_support::ipv4Entry("en0", IFF_UP, {192, 168, 1, 10}),
                                 testing_support::linkEntry("en0", IFF_UP, {0xa4, 0x5e, 0x60, 0x0b, 0x1c, 0x2d})});
    // Adds disk sda under that device path, with kDiskSerial attached to the same path in the
    // serial map.
    device.addDisk("sda", "pci0000:00/0000:00:1f.2/ata1", {{"pci0000:00/0000:00:1f.2/ata1", kDiskSerial}});
    device.writeFile("/sys/class/dmi/id/product_serial", std::string(kMachineSerial) + "\n");
    // Leaf 0 and leaf 1 of the processor query; leaf 1's first and last values reappear in
    // kCpuText.
    cpuid_seam::setLeaf(0, {0x0D, 0x756E6547, 0x6C65746E, 0x49656E69});
    cpuid_seam::setLeaf(1, {0x000306A9, 0, 0, 0xBFEBFBFF});
  }

  // A fresh fake device tree for each test, since gtest builds a new fixture for every test;
  // seeded files and disks live there.
  DeviceTree device;
};

// One selector call: the argument passed, and the plain text the wrapped result must unwrap to.
struct SelectorCase {
  const char* what;
  Value argument;
  const char* plain;  // null: no result
};

// Each expected result is checked two ways: it must equal referenceWrap of the plain text, and it
// must unwrap back to that text, so both directions of the reference code agree with the plug-in.
void expectSelections(veilhost::ScriptObject& obj, const char* method, const std::vector<SelectorCase>& cases,
                      std::string_view material) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(method) + ": " + c.what);
    veilhost::CallResult r = obj.invoke(method, {c.argument});
    // Every case, including those with no result, must be answered; only hasResult tells them
    // apart.
    EXPECT_TRUE(r.answered);
    // An ASSERT here returns from expectSelections itself, so a wrong hasResult also skips the
    // remaining cases.
    ASSERT_EQ(r.hasResult, c.plain != nullptr);
    if (c.plain == nullptr) continue;
    const std::string& wrapped = r.result.stringValue();
    EXPECT_EQ(wrapped, reference::referenceWrap(c.plain, material));
    EXPECT_EQ(unwrap(wrapped, material), c.plain);
  }
}

// Output7 numbering: 0 is the interfaces, 1 the processor, 2 the first disk. Fractions truncate
// toward zero (1.9 gives 1, -0.5 gives 0). Out-of-range numbers, NaN, strings and booleans give no
// result.
TEST_F(IdentifierOutputs, Output7SelectsTheIdentifierByNumber) {
  seedIdentifiers();
  // Handed to the instance as input1; the same string is passed to the reference wrap and unwrap.
  const std::string material = "0123456789abcdef0123456789ABCDEF";
  veilhost::Instance& instance = newInstance({{"input1", material}});
  expectSelections(page(instance), "get_output7",
                   {
                       {"0: the interfaces", Value::int32(0), kNicInfo},
                       {"1: the processor", Value::int32(1), kCpuText},
                       {"1.9 truncates to 1", Value::number(1.9), kCpuText},
                       {"2.5 truncates to 2: the first disk", Value::number(2.5), kDiskSerial},
                       {"-0.5 truncates to 0", Value::number(-0.5), kNicInfo},
                       {"3 selects nothing", Value::int32(3), nullptr},
                       {"-1 selects nothing", Value::int32(-1), nullptr},
                       {"beyond the int32 range", Value::number(1e12), nullptr},
                       {"not a number", Value::number(NAN), nullptr},
                       {"a string of digits is no number", Value::string("1"), nullptr},
                       {"a boolean is no number", Value::boolean(true), nullptr},
                   },
                   material);
  // The 60-character processor text wraps to 88 characters.
  EXPECT_EQ(page(instance).invoke("get_output7", {Value::int32(1)}).result.stringValue().size(), 88u);
}

// Output9 orders its selectors differently from output7. Any other number, including -1, 1e12 and
// NaN, falls through to the typed text instead of being rejected, while a string still gives
// nothing.
TEST_F(IdentifierOutputs, Output9HasANumberingOfItsOwnAndTheTypedTextBeyondIt) {
  seedIdentifiers();
  // The digits-only pattern in input3 does not match "abc", yet selector 4 still returns that
  // text.
  veilhost::Instance& instance = newInstance({{"input3", "[0-9]+"}});
  instance.typeText("abc");
  // Preset to 7 so that the last check can show output9 leaves the mismatch flag alone.
  object(instance)->m_mismatch.value.intValue = 7;
  expectSelections(page(instance), "get_output9",
                   {
                       {"0: the interfaces", Value::int32(0), kNicInfo},
                       {"1: the first disk", Value::int32(1), kDiskSerial},
                       {"2: the processor", Value::number(2.99), kCpuText},
                       {"3: the machine's serial number", Value::int32(3), kMachineSerial},
                       {"4: the typed text, without the output-time check", Value::int32(4), "abc"},
                       {"-1: the typed text", Value::int32(-1), "abc"},
                       {"1e12: the typed text", Value::number(1e12), "abc"},
                       {"not a number: the typed text", Value::number(NAN), "abc"},
                       {"a string is no number", Value::string("4"), nullptr},
                   },
                   "");
  EXPECT_EQ(object(instance)->m_mismatch.value.intValue, 7) << "the mismatch flag is never touched";
}

TEST_F(IdentifierOutputs, Output9WrapsEveryUtf8ByteOfTheTypedText) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  EXPECT_FALSE(obj.invoke("get_output9", {Value::int32(4)}).hasResult) << "an empty field gives nothing";
  // "é" is two bytes, so wrapping per character would lose one; unwrapping to all 5 bytes shows
  // that every UTF-8 byte is wrapped.
  const std::string utf8 = "caf\xC3\xA9";  // 4 characters, 5 bytes
  // Set straight in the record, not through typeText, so the non-ASCII text enters exactly as
  // converted from these UTF-8 bytes.
  record(instance)->typedText = icu::UnicodeString::fromUTF8(utf8);
  veilhost::CallResult r = obj.invoke("get_output9", {Value::int32(4)});
  ASSERT_TRUE(r.hasResult);
  EXPECT_EQ(unwrap(r.result.stringValue(), ""), utf8);
}

TEST_F(IdentifierOutputs, MissingIdentifiersAndWrongArgumentsGiveNoResult) {
  // Nothing seeded: no interface, no disk, no machine serial number.
  veilhost::Instance& instance = newInstance();
  instance.typeText("abc");
  veilhost::ScriptObject& obj = page(instance);
  // Selectors that need an unseeded fact give nothing, and so does any call with zero or two
  // arguments, even when the selector would otherwise succeed.
  struct Case {
    const char* method;
    std::vector<Value> args;
  } cases[] = {
      {"get_output7", {Value::int32(0)}},  {"get_output7", {Value::int32(2)}}, {"get_output9", {Value::int32(0)}},
      {"get_output9", {Value::int32(1)}},  {"get_output9", {Value::int32(3)}}, {"get_output7", {}},
      {"get_output9", {}},                 {"get_output7", {Value::int32(1), Value::int32(1)}},
      {"get_output9", {Value::int32(4), Value::int32(4)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " with " + std::to_string(c.args.size()) + " arguments");
    veilhost::CallResult r = obj.invoke(c.method, c.args);
    EXPECT_TRUE(r.answered);
    EXPECT_FALSE(r.hasResult);
  }
  // The processor is always known.
  EXPECT_TRUE(obj.invoke("get_output7", {Value::int32(1)}).hasResult);
}

// The string argument plays no part; the result is the whole device-info document, wrapped under
// the input1 material.
TEST_F(IdentifierOutputs, Output20WrapsTheWholeFingerprint) {
  seedIdentifiers();
  veilhost::Instance& instance = newInstance({{"input1", "some key material"}});
  veilhost::CallResult r = page(instance).invoke("get_output20", {Value::string("ignored")});
  ASSERT_TRUE(r.answered);
  ASSERT_TRUE(r.hasResult);
  // Unwrapped with the same material given as input1.
  std::string document = unwrap(r.result.stringValue(), "some key material");
  // The document of these facts, with the host's user agent.
  EXPECT_EQ(document, deviceinfo::getdeviceinfo(veilhost::kDefaultUserAgent));
  // The closing newline survives unwrap, because only trailing zero bytes are stripped.
  EXPECT_TRUE(document.ends_with("}\n"));
  EXPECT_NE(document.find(std::string("\"explore_name_version\":\"") + veilhost::kDefaultUserAgent + "\""),
            std::string::npos);
  // The seeded disk's serial appears as a one-element hd_sn array.
  EXPECT_NE(document.find("\"hd_sn\":[\"WD-WCC6Y0\"]"), std::string::npos) << document;
  EXPECT_EQ(r.result.stringValue(), reference::referenceWrap(document, "some key material"));
}

}  // namespace
