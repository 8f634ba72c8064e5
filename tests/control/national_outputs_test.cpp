// The text under SM2, SM3 and SM4, each result taken apart with OpenSSL's own
// SM implementations: the SM4 wrapping undone under the reference session key,
// SM2 cipher text decrypted with the private key of a key pair made here, SM3
// recomputed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "crypto/openssl_reference.h"
#include "crypto/session_key.h"
#include "nationalcipher/sm_reference.h"
#include "support/plugin_harness.h"
#include "support/run_program.h"

namespace {

using testing_support::PluginHarness;
using veilhost::CallResult;
using veilhost::Value;

// Value of input1 throughout; the reference session key and the SM4 wrapping key used below are
// both derived from it.
constexpr const char* kMaterial = "page key material";

std::string lowerCase(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// True also for the empty string, since find_first_not_of then finds nothing; lower-case hex
// digits fail.
bool isUpperHex(const std::string& text) { return text.find_first_not_of("0123456789ABCDEF") == std::string::npos; }

// Characters of the base64 text of n bytes, and bytes of the SM4 cipher text
// (PKCS#7: 1 to 16 bytes added) of n bytes.
std::size_t base64Length(std::size_t n) { return 4 * ((n + 2) / 3); }
// A full block of padding is added when n is a multiple of 16: 15 bytes give 16 and then 24 base64
// characters, 16 bytes give 32 and then 44.
std::size_t sm4Length(std::size_t n) { return 16 * (n / 16 + 1); }

// The SM4 wrapping undone: base64, then SM4-ECB decryption with PKCS#7
// padding under the first 16 characters of the base64 text of the session key.
std::string sm4Unwrap(const std::string& wrapped, const std::string& material) {
  const std::string key = reference::referenceWrappingKey(material).substr(0, 16);
  // ECB takes no IV, hence the empty string; the result is compared byte for byte with the text
  // that was set.
  return smref::sm4(EVP_sm4_ecb(), key, "", reference::unbase64(wrapped), false, true);
}

// The coordinate form of input13: x and y in 64 hex digits, joined by `separator`.
std::string coordinates(const smref::Sm2Key& key, const std::string& separator) {
  return smref::upperHex(smref::bytes32(key.x.get())) + separator + smref::upperHex(smref::bytes32(key.y.get()));
}

// The certificate form of input13: the base64 text of a DER certificate.
std::string certificateText(const smref::Sm2Key& key) { return reference::base64(smref::certificateDer(key.pkey.get())); }

// Fixture over the plug-in harness that keeps the current instance and its page object between
// helper calls; open must run before any other helper.
class NationalOutputs : public PluginHarness {
 protected:
  // One instance with a page handle; the text is set through the record so
  // that any length and any characters can be given.
  void open(const std::vector<testing_support::Param>& params = {}) {
    instance = &newInstance(params);
    obj = &page(*instance);
  }
  void setText(const std::string& utf8) { record(*instance)->typedText = icu::UnicodeString::fromUTF8(utf8); }
  void set(const char* property, const std::string& text) { obj->setProperty(property, Value::string(text)); }
  // Reads the mismatch flag from the plug-in object itself, so checking it adds no method call.
  int32_t mismatch() { return object(*instance)->m_mismatch.value.intValue; }

  // The call's string result; nullopt when it gave none. Every call must
  // answer true.
  std::optional<std::string> call(const char* method, const std::vector<Value>& args = {}) {
    CallResult r = obj->invoke(method, args);
    // EXPECT_TRUE does not stop the test, so an unanswered call still returns, as nullopt when it
    // has no result.
    EXPECT_TRUE(r.answered);
    if (!r.hasResult) return std::nullopt;
    return r.result.stringValue();
  }

  // An instance with input1 and input13 (the coordinate form of `key`).
  void openWithKey(const smref::Sm2Key& key, const std::vector<testing_support::Param>& more = {}) {
    std::vector<testing_support::Param> params = {{"input1", kMaterial}, {"input13", coordinates(key, "|")}};
    params.insert(params.end(), more.begin(), more.end());
    open(params);
  }

  veilhost::Instance* instance = nullptr;
  veilhost::ScriptObject* obj = nullptr;
};

// ---- get_output17: the SM4 wrapping ----

TEST_F(NationalOutputs, Sm4WrappingDecryptsToTheText) {
  // Each expected length follows base64Length(sm4Length(bytes)): 11 UTF-8 bytes give 16 and 24,
  // 1023 bytes give 1024 and 1368, 1500 bytes give 1504 and 2008.
  open({{"input1", kMaterial}});
  const struct {
    const char* what;
    std::string text;
    std::size_t characters;
  } cases[] = {
      {"UTF-8 bytes, not characters", "p\xC3\xA4ss w\xC3\xB6rd", 24},
      {"15 bytes: one block", std::string(15, 'a'), 24},
      {"16 bytes: a second block of padding only", std::string(16, 'a'), 44},
      {"1023 bytes: the most a 1024-byte cipher buffer holds", std::string(1023, 'x'), 1368},
      {"1024 bytes and more get their full result", std::string(1500, 'y'), 2008},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setText(c.text);
    std::optional<std::string> wrapped = call("get_output17");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->size(), c.characters);
    EXPECT_EQ(wrapped->size(), base64Length(sm4Length(c.text.size())));
    EXPECT_EQ(sm4Unwrap(*wrapped, kMaterial), c.text);
  }
  // After these calls the 32 bytes at crypto::kp, the plug-in's session key, equal the reference
  // key derived from the same material.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(crypto::kp), 32), reference::referenceSessionKey(kMaterial));
}

// ---- get_output18: the SM3 digest ----

TEST_F(NationalOutputs, Sm3DigestInUpperCaseHex) {
  open();
  instance->typeText("abc");
  // GB/T 32905, example 1.
  const std::string abc = "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0";
  EXPECT_EQ(call("get_output18"), abc) << "needs neither input1 nor input13";
  set("input1", kMaterial);
  set("input13", "not a key");
  EXPECT_EQ(call("get_output18", {Value::int32(1), Value::string("x")}), abc) << "settings and arguments ignored";

  // Texts set through the record, including 5000 bytes, are checked against OpenSSL's SM3 of the
  // same UTF-8 bytes.
  for (const std::string& text : {std::string("p\xC3\xA4ss"), std::string(5000, 'z')}) {
    setText(text);
    EXPECT_EQ(call("get_output18"), smref::upperHex(smref::sm3(text)));
  }
}

// ---- get_output19: SM2 cipher text in hex ----

TEST_F(NationalOutputs, Sm2CipherTextDecryptsInEveryKeyForm) {
  const smref::Sm2Key key = smref::sm2Key();
  const struct {
    const char* what;
    std::string keyText;
  } forms[] = {
      {"coordinates joined by |", coordinates(key, "|")},
      {"coordinates joined by ,", coordinates(key, ",")},
      {"lower-case coordinates", lowerCase(coordinates(key, "|"))},
      {"base64 of a DER certificate", certificateText(key)},
  };
  // The text is typed once; only input13 changes between forms, so each result is the same text
  // under a different spelling of one key.
  open({{"input1", kMaterial}});
  instance->typeText("s3cret");
  for (const auto& f : forms) {
    SCOPED_TRACE(f.what);
    set("input13", f.keyText);
    std::optional<std::string> hex = call("get_output19");
    ASSERT_TRUE(hex);
    // The cipher text is 97 bytes longer than the 6-byte text and hex doubles it: 2 * 103 = 206
    // digits.
    EXPECT_EQ(hex->size(), 2u * (6 + 97));
    EXPECT_TRUE(isUpperHex(*hex)) << *hex;
    EXPECT_EQ(smref::sm2Decrypt(key.pkey.get(), reference::unhex(*hex)), "s3cret");
  }
}

TEST_F(NationalOutputs, Sm2CipherTextIsFreshEachCall) {
  const smref::Sm2Key key = smref::sm2Key();
  openWithKey(key);
  setText("p\xC3\xA4ss");
  std::optional<std::string> first = call("get_output19");
  std::optional<std::string> second = call("get_output19");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second) << "a new random value each time";
  // Both results have the same length because it follows from the text size alone: 5 UTF-8 bytes
  // plus 97.
  EXPECT_EQ(first->size(), second->size());
  EXPECT_EQ(smref::sm2Decrypt(key.pkey.get(), reference::unhex(*second)), "p\xC3\xA4ss");

  const std::string longText(2000, 'q');  // beyond the 1951 bytes a 2048-byte cipher buffer holds
  setText(longText);
  std::optional<std::string> hex = call("get_output19");
  ASSERT_TRUE(hex);
  // The full 2000 bytes come back, so the result is not cut to that buffer: 2 * 2097 = 4194
  // digits.
  EXPECT_EQ(hex->size(), 2u * (2000 + 97));
  EXPECT_EQ(smref::sm2Decrypt(key.pkey.get(), reference::unhex(*hex)), longText);
}

// ---- get_output21: SM2 of the hex text, base64, SM4-wrapped ----

TEST_F(NationalOutputs, Sm2OfHexTextInBase64UnderSm4) {
  const smref::Sm2Key key = smref::sm2Key();
  openWithKey(key);
  const struct {
    const char* what;
    std::string text;
    std::size_t characters;
  } cases[] = {
      {"abc: 103 bytes of cipher text, 140 base64 characters, 144 SM4 bytes", "abc", 192},
      {"334 bytes: the most a 1024-byte SM4 buffer holds", std::string(334, 'm'), 1368},
      {"beyond that, the full result", std::string(400, 'n'), 1600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setText(c.text);
    std::optional<std::string> wrapped = call("get_output21");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->size(), c.characters);
    const std::string base64 = sm4Unwrap(*wrapped, kMaterial);
    EXPECT_EQ(base64.size(), base64Length(2 * c.text.size() + 97));
    // The inner SM2 plain text is the upper-case hex of the typed text, not the text itself.
    EXPECT_EQ(smref::sm2Decrypt(key.pkey.get(), reference::unbase64(base64)), reference::upperHex(c.text));
  }
}

// ---- get_output22: SM2 of the hex of the length-prefixed message, hex, SM4-wrapped ----

TEST_F(NationalOutputs, Sm2OfLengthPrefixedMessageInHexUnderSm4) {
  const smref::Sm2Key key = smref::sm2Key();
  openWithKey(key);
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"abc: 0, 3, a, b, c and 27 zero bytes", "abc", std::string("03abc") + std::string(27, '\0')},
      {"30 bytes fill the 32 exactly", std::string(30, 't'), "30" + std::string(30, 't')},
      {"31 bytes: a longer message, unfilled", std::string(31, 't'), "31" + std::string(31, 't')},
      {"100 bytes: three digits", std::string(100, 'h'), "100" + std::string(100, 'h')},
      {"beyond the 104-byte message buffer", std::string(150, 'k'), "150" + std::string(150, 'k')},
      {"UTF-8 bytes are counted", "\xC3\xA9", std::string("02\xC3\xA9") + std::string(28, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setText(c.text);
    std::optional<std::string> wrapped = call("get_output22");
    ASSERT_TRUE(wrapped);
    const std::size_t m = c.message.size();
    // m message bytes become 2m hex digits, SM2 adds 97 bytes, hex doubles that and SM4 pads it
    // before base64.
    EXPECT_EQ(wrapped->size(), base64Length(sm4Length(2 * (2 * m + 97))));
    const std::string hex = sm4Unwrap(*wrapped, kMaterial);
    EXPECT_TRUE(isUpperHex(hex));
    const std::string messageHex = smref::sm2Decrypt(key.pkey.get(), reference::unhex(hex));
    EXPECT_EQ(messageHex, reference::upperHex(c.message));
  }
  setText("abc");
  // That is base64Length(336): 4 * 112 = 448 characters.
  EXPECT_EQ(call("get_output22")->size(), 448u) << "161 bytes of cipher text, 322 hex digits, 336 SM4 bytes";
}

// ---- what every method needs ----

TEST_F(NationalOutputs, MissingSettingsGiveNoResult) {
  const smref::Sm2Key key = smref::sm2Key();
  const struct {
    const char* what;
    bool input1, input13;
    bool expected[5];  // 17, 18, 19, 21, 22
  } cases[] = {
      {"both set", true, true, {true, true, true, true, true}},
      {"no input1", false, true, {false, true, false, false, false}},
      {"no input13", true, false, {true, true, false, false, false}},
      {"neither", false, false, {false, true, false, false, false}},
  };
  // The expectations show get_output18 never needs a setting, get_output17 needs only input1, and
  // the three SM2 methods need both.
  const char* methods[] = {"get_output17", "get_output18", "get_output19", "get_output21", "get_output22"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<testing_support::Param> params;
    if (c.input1) params.push_back({"input1", kMaterial});
    if (c.input13) params.push_back({"input13", coordinates(key, "|")});
    open(params);
    instance->typeText("abc");
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(methods[i]);
      EXPECT_EQ(call(methods[i]).has_value(), c.expected[i]);
    }
  }
}

// None of these spellings names a usable SM2 key: PEM armour, a trailing line break, a third part
// and a P-256 certificate are answered without result like plain garbage.
TEST_F(NationalOutputs, KeyTextThatNamesNoKeyGivesNoResult) {
  const smref::Sm2Key key = smref::sm2Key();
  const std::string x = smref::upperHex(smref::bytes32(key.x.get()));
  const std::string y = smref::upperHex(smref::bytes32(key.y.get()));
  const std::string body = certificateText(key);
  const struct {
    const char* what;
    std::string keyText;
  } cases[] = {
      {"coordinates of no point on the curve", x + "|" + x},
      {"halves that are not hex", "zz|zz"},
      {"coordinates joined twice", x + "|" + y + "|" + y},
      {"coordinates followed by a line break", x + "|" + y + "\n"},
      {"a certificate as PEM text", "-----BEGIN CERTIFICATE-----\n" + body + "\n-----END CERTIFICATE-----\n"},
      {"base64 of no certificate", reference::base64("not a certificate")},
      {"a certificate of a P-256 key", reference::base64(reference::certificateDer(reference::ecKey().get()))},
  };
  open({{"input1", kMaterial}});
  instance->typeText("abc");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("input13", c.keyText);
    for (const char* method : {"get_output19", "get_output21", "get_output22"}) {
      SCOPED_TRACE(method);
      EXPECT_FALSE(call(method));
    }
  }
}

TEST_F(NationalOutputs, EmptyOrUncheckedTextGivesNoResult) {
  const smref::Sm2Key key = smref::sm2Key();
  // input3 [0-9]+ is the check pattern the text must match before any output is made.
  openWithKey(key, {{"input3", "[0-9]+"}});
  const char* methods[] = {"get_output17", "get_output18", "get_output19", "get_output21", "get_output22"};
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    setText("12a");
    EXPECT_FALSE(call(method));
    // A failing text sets the mismatch flag and gives no result.
    EXPECT_EQ(mismatch(), 1);
    setText("");
    EXPECT_FALSE(call(method));
    EXPECT_EQ(mismatch(), 1) << "no check on an empty text";
    setText("123");
    EXPECT_TRUE(call(method));
    // A passing text clears the flag; the empty text that follows leaves it at 0.
    EXPECT_EQ(mismatch(), 0);
    setText("");
    EXPECT_FALSE(call(method));
    EXPECT_EQ(mismatch(), 0);
  }
}

// The SM4 wrapping derives the session key only once the SM2 step has given a
// cipher text; get_output17 derives it whenever the text passes.
TEST_F(NationalOutputs, FailedSm2StepLeavesTheSessionKey) {
  const smref::Sm2Key key = smref::sm2Key();
  open({{"input1", kMaterial}, {"input13", "zz|zz"}});
  instance->typeText("abc");
  auto sessionKey = [] { return std::string(reinterpret_cast<const char*>(crypto::kp), 32); };
  // Fills the session key with a marker byte so any write by a method shows as a change.
  std::memset(crypto::kp, 0xA5, 32);
  const std::string marker = sessionKey();
  for (const char* method : {"get_output19", "get_output21", "get_output22"}) {
    SCOPED_TRACE(method);
    EXPECT_FALSE(call(method));
    EXPECT_EQ(sessionKey(), marker);
  }
  set("input13", coordinates(key, "|"));
  EXPECT_TRUE(call("get_output19"));
  EXPECT_EQ(sessionKey(), marker) << "get_output19 does not use the session key";
  for (const char* method : {"get_output21", "get_output22", "get_output17"}) {
    SCOPED_TRACE(method);
    // Refilled before each call so each method is seen writing the key itself, not inheriting it
    // from the call before.
    std::memset(crypto::kp, 0xA5, 32);
    EXPECT_TRUE(call(method));
    EXPECT_EQ(sessionKey(), reference::referenceSessionKey(kMaterial));
  }
}

// ---- through the veilhost program ----

// The string value of the result line of `method` in veilhost's output.
std::string resultOf(const std::string& out, const std::string& method) {
  // Matches only an answered call with a string result, so a missing or failed call yields the
  // empty string.
  const std::string head = R"({"call":")" + method + R"(","answered":true,"result":{"type":"string","value":")";
  const std::size_t at = out.find(head);
  if (at == std::string::npos) return "";
  const std::size_t from = at + head.size();
  // The value ends at the next double quote; hex and base64 text contain none.
  return out.substr(from, out.find('"', from) - from);
}

TEST(NationalOutputsThroughVeilhost, Sm2AndSm4ResultsDecrypt) {
  const smref::Sm2Key key = smref::sm2Key();
  testing_support::Outcome run = testing_support::runProgram(
      {VEIL_HOST_PATH, "--plugin", VEIL_PLUGIN_PATH, "--param", std::string("input1=") + kMaterial, "--param",
       "input13=" + coordinates(key, ","), "--type", "pass word", "--call", "get_output19", "--call",
       "get_output21"});
  // Output and error text go into the failure message to show what veilhost printed.
  EXPECT_EQ(run.status, 0) << run.out << run.err;

  const std::string hex = resultOf(run.out, "get_output19");
  // pass word has 9 bytes: 2 * (9 + 97) = 212 hex digits.
  ASSERT_EQ(hex.size(), 2u * (9 + 97)) << run.out;
  EXPECT_EQ(smref::sm2Decrypt(key.pkey.get(), reference::unhex(hex)), "pass word");

  const std::string wrapped = resultOf(run.out, "get_output21");
  ASSERT_FALSE(wrapped.empty()) << run.out;
  // The coordinates were joined by a comma here, and the SM4 result still unwraps to base64 whose
  // SM2 plain text is the hex of the typed text.
  EXPECT_EQ(smref::sm2Decrypt(key.pkey.get(), reference::unbase64(sm4Unwrap(wrapped, kMaterial))),
            reference::upperHex("pass word"));
}

}  // namespace
