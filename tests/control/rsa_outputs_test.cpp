// The text under RSA public keys, each result taken apart with OpenSSL: the
// session-key wrapping undone, then decrypted with the private key of a key
// pair generated here.
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <sys/wait.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/cert_by_id_seam.h"
#include "crypto/openssl_reference.h"
#include "support/plugin_harness.h"

namespace {

using testing_support::PluginHarness;
using veilhost::CallResult;
using veilhost::Value;

// Padding modes for reference::rsaDecrypt: PKCS#1 v1.5 for the outputs whose messages decrypt with
// that unpadding (get_output11, 13 and 14), none for get_output10 and get_output15, whose whole
// 128-byte blocks are inspected byte by byte.
constexpr int kPkcs1 = RSA_PKCS1_PADDING;
constexpr int kRaw = RSA_NO_PADDING;

// The public key as hex of its DER encoding, the form the page gives in input8, input10 and
// input11.
std::string keyHex(EVP_PKEY* key) { return reference::hexOf(reference::rsaPublicKeyDer(key)); }

std::string upperCase(std::string text) {
  // The cast to unsigned char keeps bytes above 0x7F out of the negative values std::toupper must
  // not receive; tests compare a result with its upper-cased copy to show it holds no lower-case
  // hex digit.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The PEM text of a certificate without the line break after its end marker,
// which is how the page hands in a PEM certificate.
std::string pemCertificate(EVP_PKEY* key) {
  std::string pem = reference::certificatePem(key);
  while (!pem.empty() && pem.back() == '\n') pem.pop_back();
  return pem;
}

// The base64 body of a certificate in lines of `width` characters, each ending
// in a line break when `lastBreak` (the last line otherwise without one).
std::string certificateBody(EVP_PKEY* key, std::size_t width, bool lastBreak) {
  const std::string body = reference::pemBody(reference::certificatePem(key));
  std::string lines;
  // For a 130-character body and width 64 this gives lines of 64, 64 and 2 characters; the first
  // two end in a break, the third only when lastBreak.
  for (std::size_t at = 0; at < body.size(); at += width) {
    lines += body.substr(at, width);
    if (at + width < body.size() || lastBreak) lines += '\n';
  }
  return lines;
}

// A public key of `bits` with a random odd modulus and exponent 65537: good
// for encrypting (a public operation), although nobody can decrypt under it.
std::string publicOnlyKeyHex(int bits) {
  crypto::BignumPtr n(BN_new());
  crypto::BignumPtr e(BN_new());
  // BN_RAND_TOP_ONE sets the top bit, so the modulus has exactly `bits` bits, and
  // BN_RAND_BOTTOM_ODD makes it odd; EXPECT is used rather than ASSERT because gtest's ASSERT
  // macros only work in functions returning void.
  EXPECT_EQ(BN_rand(n.get(), bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ODD), 1);
  EXPECT_EQ(BN_set_word(e.get(), RSA_F4), 1);
  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
  OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get());
  OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get());
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()),
                                                                 OSSL_PARAM_free);
  // The key is built from its parameters as a public key only, so it needs no primes or private
  // exponent.
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* raw = nullptr;
  EXPECT_EQ(EVP_PKEY_fromdata_init(ctx.get()), 1);
  EXPECT_EQ(EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()), 1);
  // From here the key owns the object EVP_PKEY_fromdata made, and frees it after keyHex has read
  // it.
  crypto::EvpPkeyPtr key(raw);
  return keyHex(key.get());
}

class RsaOutputs : public PluginHarness {
 protected:
  void TearDown() override {
    // The installed key text is cleared before the harness tears down, so a key installed by one
    // test cannot serve the next.
    crypto::cert_by_id_seam::reset();
    PluginHarness::TearDown();
  }

  // One instance with a page handle; the text is set through the record so
  // that any length and any characters can be given.
  void open(const std::vector<testing_support::Param>& params = {}) {
    // The params act as the instance's start-up parameters; tests that need a different input3
    // open a new instance for it.
    instance = &newInstance(params);
    obj = &page(*instance);
  }
  void setText(const std::string& utf8) { record(*instance)->typedText = icu::UnicodeString::fromUTF8(utf8); }
  // Properties set this way are string values; input5 is set elsewhere with Value::int32.
  void set(const char* property, const std::string& text) { obj->setProperty(property, Value::string(text)); }
  std::string get(const char* property) {
    CallResult r = obj->getProperty(property);
    // An unset property and a failed read both give "", which the tests rely on when expecting
    // input12 to stay empty.
    return r.hasResult ? r.result.stringValue() : std::string();
  }
  // The output check's flag on the plugin object: 1 after the text fails input3, 0 after it passes
  // or before any check has run.
  int32_t mismatch() { return object(*instance)->m_mismatch.value.intValue; }

  // The call's string result with the session-key wrapping undone; nullopt
  // when the call gave no result. Every call must answer true.
  std::optional<std::string> unwrapped(const char* method, const std::vector<Value>& args = {},
                                       std::string_view material = "") {
    CallResult r = obj->invoke(method, args);
    // A call that is not answered fails the test; one answered without a result gives nullopt.
    EXPECT_TRUE(r.answered);
    if (!r.hasResult) return std::nullopt;
    // The length is taken before unwrapping: 236 for a wrapped base64 cipher text of a 1024-bit
    // key, 364 for its 256 hex digits.
    lastLength = r.result.stringValue().size();
    return reference::referenceUnwrap(r.result.stringValue(), material);
  }

  veilhost::Instance* instance = nullptr;
  veilhost::ScriptObject* obj = nullptr;
  std::size_t lastLength = 0;  // characters in the last wrapped result
};

// ---- get_output10: raw RSA over the padded block, not wrapped ----

TEST_F(RsaOutputs, BlockDecryptsToItsLayout) {
  open();
  set("input8", keyHex(reference::rsa1024()));
  set("input9", "ab");
  instance->typeText("secret");
  CallResult r = obj->invoke("get_output10");
  ASSERT_TRUE(r.hasResult);
  // The 128 cipher bytes of a 1024-bit key take ceil(128 / 3) * 4 = 172 base64 characters; this
  // output is not wrapped.
  ASSERT_EQ(r.result.stringValue().size(), 172u);
  const std::string block = reference::rsaDecrypt(reference::rsa1024(), reference::unbase64(r.result.stringValue()), kRaw);
  ASSERT_EQ(block.size(), 128u);
  // Layout: 00 02, the length of input9 as two digits ("02"), input9 itself, filler, a zero byte,
  // then the text.
  EXPECT_EQ(block.substr(0, 6), std::string("\x00\x02" "02ab", 6));
  // The filler is 128 - 6 - 1 - 6 ("secret") = 115 bytes, drawn from lower-case hex digits without
  // '0'.
  const std::string filler = block.substr(6, 115);
  EXPECT_EQ(filler.find_first_not_of("123456789abcdef"), std::string::npos) << filler;
  EXPECT_EQ(block.substr(121), std::string("\0secret", 7));
}

TEST_F(RsaOutputs, BlockIgnoresTheOutputCheck) {
  open({{"input3", "[0-9]+"}});
  set("input8", keyHex(reference::rsa1024()));
  set("input9", "ab");
  instance->typeText("abc");
  EXPECT_TRUE(obj->invoke("get_output10").hasResult);
  // get_output10 leaves the flag at its starting 0 although "abc" fails input3.
  EXPECT_EQ(mismatch(), 0) << "no check ran";
}

TEST_F(RsaOutputs, BlockFillsExactlyTo123Bytes) {
  open();
  set("input8", keyHex(reference::rsa1024()));
  set("input9", "xy");
  setText(std::string(121, 't'));  // 2 + 121 = 123: no filler
  CallResult r = obj->invoke("get_output10");
  ASSERT_TRUE(r.hasResult);
  const std::string block = reference::rsaDecrypt(reference::rsa1024(), reference::unbase64(r.result.stringValue()), kRaw);
  // With 123 bytes of input9 and text together, no room is left for filler: 2 + 2 + 2 + 1 + 121 =
  // 128.
  EXPECT_EQ(block, std::string("\x00\x02" "02xy\x00", 7) + std::string(121, 't'));
}

TEST_F(RsaOutputs, BlockFailuresGiveNoResult) {
  open();
  const std::string key = keyHex(reference::rsa1024());
  // Each case breaks one rule: 122 text bytes plus two of input9 exceed 123, a 2048-bit key's
  // 256-byte modulus does not match the 128-byte block, and 100 characters of input9 need a third
  // length digit.
  struct Case {
    const char* what;
    std::string key, extra, text;
  } cases[] = {
      {"no block key", "", "ab", "secret"},
      {"no block text", key, "", "secret"},
      {"empty text", key, "ab", ""},
      {"extra text and text over 123 bytes", key, "ab", std::string(122, 't')},
      {"key not a DER RSA key", "3003020100", "ab", "secret"},
      {"key not hex", "not a key", "ab", "secret"},
      {"2048-bit key, the block has 128 bytes", keyHex(reference::rsa2048()), "ab", "secret"},
      {"extra text whose length takes three digits", key, std::string(100, 'e'), "s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("input8", c.key);
    set("input9", c.extra);
    setText(c.text);
    CallResult r = obj->invoke("get_output10");
    // A failure still answers the call; only the result is absent.
    EXPECT_TRUE(r.answered);
    EXPECT_FALSE(r.hasResult);
  }
}

// ---- get_output11: the built-in key of input5 ----

TEST_F(RsaOutputs, BuiltInKeyAsShippedGivesNoResult) {
  open();
  instance->typeText("abc");
  EXPECT_FALSE(unwrapped("get_output11")) << "input5 = 0: no key";
  // input5 is set as an int32 value, not a string.
  obj->setProperty("input5", Value::int32(1));
  EXPECT_FALSE(unwrapped("get_output11")) << "the shipped text of id 1 is not an RSA key";
}

TEST_F(RsaOutputs, BuiltInKeyEncryptsLengthPrefixedText) {
  // The seam makes key id 1 yield this base64 DER public key instead of the shipped text; TearDown
  // clears it again.
  crypto::cert_by_id_seam::installKeyText(reference::base64(reference::rsaPublicKeyDer(reference::rsa1024())));
  const std::string material = "page key material";
  // input1 supplies the material the session-key wrapping uses, so unwrapped must be given the
  // same text.
  open({{"input1", material}, {"input5", "1"}});
  // The prefix counts the text's UTF-16 units in at least two digits, and the UTF-8 bytes follow:
  // "abc" plus e acute is 4 units and 5 bytes, giving "04" and those bytes.
  struct Case {
    const char* what;
    std::string text;     // UTF-8
    std::string message;  // what the key decrypts to
  } cases[] = {
      {"ASCII", "abc", "03abc"},
      {"one letter outside ASCII: four units, five bytes", "abc\xC3\xA9", "04abc\xC3\xA9"},
      {"outside the BMP: two units for one character", "a\xF0\x9F\x98\x80", "03a\xF0\x9F\x98\x80"},
      {"ten characters", "0123456789", "100123456789"},
      {"a length of three digits is written in full", std::string(105, 'x'), "105" + std::string(105, 'x')},
      {"the longest that fits: 3 + 114 = 117 bytes", std::string(114, 'x'), "114" + std::string(114, 'x')},
  };
  // 114 is the top because PKCS#1 v1.5 under a 1024-bit key takes at most 128 - 11 = 117 bytes,
  // three of them the prefix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setText(c.text);
    std::optional<std::string> rsa = unwrapped("get_output11", {}, material);
    ASSERT_TRUE(rsa);
    EXPECT_EQ(lastLength, 236u);
    EXPECT_EQ(reference::rsaDecrypt(reference::rsa1024(), reference::unbase64(*rsa), kPkcs1), c.message);
  }
}

TEST_F(RsaOutputs, BuiltInKeyFailuresGiveNoResult) {
  crypto::cert_by_id_seam::installKeyText(reference::base64(reference::rsaPublicKeyDer(reference::rsa1024())));
  open({{"input5", "1"}, {"input3", "[a-z]*"}});
  setText(std::string(115, 'x'));  // 3 + 115 bytes: over the 117 the key takes
  // 118 bytes, and 119 on the next try, both exceed the 117 the key takes.
  EXPECT_FALSE(unwrapped("get_output11"));
  setText(std::string(116, 'x'));
  EXPECT_FALSE(unwrapped("get_output11"));
  setText("");
  // An empty text gives no result either.
  EXPECT_FALSE(unwrapped("get_output11"));
  setText("abc1");
  // "abc1" fails input3 [a-z]*, which sets the flag.
  EXPECT_FALSE(unwrapped("get_output11"));
  EXPECT_EQ(mismatch(), 1);
  setText("abc");
  // With id 2 the text passes the check and clears the flag, yet no key is found for that id.
  obj->setProperty("input5", Value::int32(2));
  EXPECT_FALSE(unwrapped("get_output11")) << "no key for id 2";
  EXPECT_EQ(mismatch(), 0) << "the check passed";
}

// ---- get_output13: certificate or key of input10 ----

TEST_F(RsaOutputs, CertificateFormsEncryptTheText) {
  // Both certificate forms carry the same key, so one private key decrypts every result.
  EVP_PKEY* key = reference::rsa1024();
  struct Case {
    const char* what;
    std::string certificate;
  } cases[] = {
      {"PEM certificate", pemCertificate(key)},
      {"base64 body in 64-character lines", certificateBody(key, 64, true)},
  };
  open();
  instance->typeText("s3cret");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("input10", c.certificate);
    // Whatever the argument, a certificate gives base64 cipher text, wrapped to 236 characters.
    for (const std::vector<Value>& args : {std::vector<Value>{}, {Value::int32(7)}, {Value::string("x")}}) {
      std::optional<std::string> rsa = unwrapped("get_output13", args);
      ASSERT_TRUE(rsa) << "the argument does not matter";
      EXPECT_EQ(lastLength, 236u);
      EXPECT_EQ(reference::rsaDecrypt(key, reference::unbase64(*rsa), kPkcs1), "s3cret");
    }
  }
}

// With a hex key in input10 the first argument picks the output form: 0 for upper-case hex, 1 for
// base64.
TEST_F(RsaOutputs, HexKeyFormChosenByTheArgument) {
  EVP_PKEY* key = reference::rsa1024();
  open({{"input10", keyHex(key)}});
  instance->typeText("s3cret");
  struct Case {
    const char* what;
    std::vector<Value> args;
    int form;  // 0 hex, 1 base64, -1 no result
  } cases[] = {
      {"0", {Value::int32(0)}, 0},
      {"1", {Value::int32(1)}, 1},
      {"0.9 truncates to 0", {Value::number(0.9)}, 0},
      {"-0.9 truncates to 0", {Value::number(-0.9)}, 0},
      {"1.5 truncates to 1", {Value::number(1.5)}, 1},
      {"1 then more arguments", {Value::int32(1), Value::string("extra")}, 1},
      {"2", {Value::int32(2)}, -1},
      {"-1", {Value::int32(-1)}, -1},
      {"2^32 has no 32-bit value (it does not wrap to 0)", {Value::number(4294967296.0)}, -1},
      {"2^32 + 1", {Value::number(4294967297.0)}, -1},
      {"not a number", {Value::number(std::nan(""))}, -1},
      {"a string holding a digit", {Value::string("0")}, -1},
      {"a boolean", {Value::boolean(false)}, -1},
      {"null", {Value::null()}, -1},
      {"no argument", {}, -1},
  };
  // Numbers are truncated toward zero before the choice; values with no 32-bit counterpart,
  // non-numbers, other types and a missing argument give no result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::string> rsa = unwrapped("get_output13", c.args);
    if (c.form < 0) {
      EXPECT_FALSE(rsa);
      continue;
    }
    ASSERT_TRUE(rsa);
    if (c.form == 0) {
      // The 128 cipher bytes as 256 hex digits wrap to 364 characters.
      EXPECT_EQ(lastLength, 364u);
      EXPECT_EQ(*rsa, upperCase(*rsa)) << "upper-case hex";
      EXPECT_EQ(reference::rsaDecrypt(key, reference::unhex(*rsa), kPkcs1), "s3cret");
    } else {
      EXPECT_EQ(lastLength, 236u);
      EXPECT_EQ(reference::rsaDecrypt(key, reference::unbase64(*rsa), kPkcs1), "s3cret");
    }
  }
}

// A bare base64 body fails without a break after its last line and as one unbroken line; an EC
// key, a frame around too little data, hex that is no key, 118 bytes of text and an empty text
// fail too.
TEST_F(RsaOutputs, CertificateFailuresGiveNoResult) {
  EVP_PKEY* key = reference::rsa1024();
  struct Case {
    const char* what;
    std::string certificate;
    std::string text;
  } cases[] = {
      {"no input10", "", "abc"},
      {"body without its last line break", certificateBody(key, 64, false), "abc"},
      {"body as one line", reference::pemBody(reference::certificatePem(key)), "abc"},
      {"certificate of an EC key", pemCertificate(reference::ecKey().get()), "abc"},
      {"PEM frame around no certificate", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----", "abc"},
      {"hex that is no key", "00112233", "abc"},
      {"text over the 117 bytes of the key", pemCertificate(key), std::string(118, 'x')},
      {"text over the 117 bytes, hex key", keyHex(key), std::string(118, 'x')},
      {"empty text", pemCertificate(key), ""},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("input10", c.certificate);
    setText(c.text);
    // Argument 1 would make a hex key give base64; the certificate cases ignore it.
    EXPECT_FALSE(unwrapped("get_output13", {Value::int32(1)}));
  }
}

// Unlike get_output10, this output runs the input3 check and records its outcome in the flag.
TEST_F(RsaOutputs, CertificateOutputRunsTheCheck) {
  open({{"input10", pemCertificate(reference::rsa1024())}, {"input3", "[0-9]+"}});
  instance->typeText("12a");
  // "12a" fails [0-9]+.
  EXPECT_FALSE(unwrapped("get_output13"));
  EXPECT_EQ(mismatch(), 1);
  setText("123");
  EXPECT_TRUE(unwrapped("get_output13"));
  EXPECT_EQ(mismatch(), 0);
}

// ---- get_output14: PKCS#1 v1.5 under the hex key input11 ----

TEST_F(RsaOutputs, HexKeyEncryptsTheTextAndUpperCasesTheKey) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string lower = keyHex(key);
  const std::string material = "material";
  open({{"input1", material}, {"input11", lower}});
  instance->typeText("hello");
  std::optional<std::string> hex = unwrapped("get_output14", {}, material);
  ASSERT_TRUE(hex);
  EXPECT_EQ(lastLength, 364u);
  // 256 hex digits for the 128 cipher bytes of a 1024-bit key.
  ASSERT_EQ(hex->size(), 256u);
  EXPECT_EQ(*hex, upperCase(*hex));
  EXPECT_EQ(reference::rsaDecrypt(key, reference::unhex(*hex), kPkcs1), "hello");
  // The call rewrites input11 in upper case and puts "000000" into input12.
  EXPECT_EQ(get("input11"), upperCase(lower)) << "upper-cased for good";
  EXPECT_EQ(get("input12"), "000000");
}

TEST_F(RsaOutputs, HexKeySettingsChangeEvenWhenTheEncoderFails) {
  // "abcdef" is valid hex but no key; both settings are rewritten all the same, so that step comes
  // before the encoding.
  open({{"input11", "abcdef"}});
  instance->typeText("hello");
  EXPECT_FALSE(unwrapped("get_output14")) << "abcdef is no key";
  EXPECT_EQ(get("input11"), "ABCDEF");
  EXPECT_EQ(get("input12"), "000000");

  set("input12", "abc");
  // A value already in input12 survives later calls unchanged.
  EXPECT_FALSE(unwrapped("get_output14"));
  EXPECT_EQ(get("input12"), "abc") << "a set input12 is kept";
}

TEST_F(RsaOutputs, HexKeyFailuresGiveNoResult) {
  EVP_PKEY* key = reference::rsa1024();
  open({{"input3", "[a-z]+"}});
  instance->typeText("hello");
  // Without input11 the call stops before the settings step, so input12 reads back empty.
  EXPECT_FALSE(unwrapped("get_output14")) << "no input11";
  EXPECT_EQ(get("input12"), "") << "not reached";

  set("input11", keyHex(key));
  setText(std::string(117, 'x'));
  EXPECT_TRUE(unwrapped("get_output14")) << "117 bytes: the most the key takes";
  setText(std::string(118, 'x'));
  EXPECT_FALSE(unwrapped("get_output14"));
  setText("hello1");
  // "hello1" fails [a-z]+ and sets the flag.
  EXPECT_FALSE(unwrapped("get_output14"));
  EXPECT_EQ(mismatch(), 1);
  setText("");
  EXPECT_FALSE(unwrapped("get_output14"));
}

// ---- get_output15: raw RSA over the length-prefixed, filled text ----

TEST_F(RsaOutputs, LengthPrefixedRawDecryptsToFieldAndFiller) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string lower = keyHex(key);
  open({{"input11", lower}});
  // The field is the text's length in at least two digits followed by the text: "123" gives
  // "03123", 100 sevens give "100" and the sevens.
  struct Case {
    std::string text;
    std::string field;
  } cases[] = {{"123", "03123"}, {std::string(100, '7'), "100" + std::string(100, '7')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    setText(c.text);
    std::optional<std::string> hex = unwrapped("get_output15");
    ASSERT_TRUE(hex);
    EXPECT_EQ(lastLength, 364u);
    ASSERT_EQ(hex->size(), 256u);
    EXPECT_EQ(*hex, upperCase(*hex));
    // Raw decryption returns the whole 128-byte block; only the field at its start is compared,
    // not the filler after it.
    const std::string message = reference::rsaDecrypt(key, reference::unhex(*hex), kRaw);
    ASSERT_EQ(message.size(), 128u);
    EXPECT_EQ(message.substr(0, c.field.size()), c.field);
  }
  // Unlike get_output14, this call leaves input11 exactly as given.
  EXPECT_EQ(get("input11"), lower) << "input11 is used as stored";
}

// The text must pass input3 when one is set and then consist of digits; only a failed or exhausted
// input3 sets the flag.
TEST_F(RsaOutputs, LengthPrefixedRawChecksPatternThenDigits) {
  const std::string key = keyHex(reference::rsa1024());
  struct Case {
    const char* pattern;  // input3; empty: unset
    const char* text;
    bool result;
    int32_t mismatch;  // the flag afterwards (a new object starts at 0)
  } cases[] = {
      {"", "abc", true, 0},              // no input3: any characters
      {"[0-9a-z]+", "123", true, 0},     //
      {"[0-9a-z]+", "12a", false, 0},    // passes input3, fails the digits test
      {"[0-9]+", "12a", false, 1},       // fails input3
      {"(", "abc", true, 0},             // an invalid input3 passes, without the digits test
      // A check that runs out of its budget fails, although the text would
      // match the second alternative after the first one's endless search.
      {"(1+)+x|1+", "1111111111111111111111111111", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    open({{"input11", key}, {"input3", c.pattern}});  // input3 is set once per object
    setText(c.text);
    EXPECT_EQ(unwrapped("get_output15").has_value(), c.result);
    EXPECT_EQ(mismatch(), c.mismatch);
  }
}

TEST_F(RsaOutputs, LengthPrefixedRawFailuresGiveNoResult) {
  open();
  instance->typeText("123");
  EXPECT_FALSE(unwrapped("get_output15")) << "no input11";
  set("input11", "0011");
  EXPECT_FALSE(unwrapped("get_output15")) << "no key";
  set("input11", keyHex(reference::rsa1024()));
  // 101 bytes exceed the 100 a field carries.
  setText(std::string(101, '1'));
  EXPECT_FALSE(unwrapped("get_output15")) << "a field carries up to 100 bytes";
  setText("");
  EXPECT_FALSE(unwrapped("get_output15"));
}

// A key of 8192 bits has 2048 hex digits of cipher text: they and their
// terminating zero do not fit 2048 bytes, so the encoders get a larger buffer.
TEST_F(RsaOutputs, EncodersTakeKeysBeyond1023Bytes) {
  // A random modulus suffices, since the results are only measured and scanned for hex digits,
  // never decrypted.
  open({{"input11", publicOnlyKeyHex(8192)}});
  setText("123");
  for (const char* method : {"get_output14", "get_output15"}) {
    SCOPED_TRACE(method);
    std::optional<std::string> hex = unwrapped(method);
    ASSERT_TRUE(hex);
    // 8192 bits make 1024 cipher bytes, so 2048 hex digits after unwrapping.
    EXPECT_EQ(hex->size(), 2048u);
    EXPECT_EQ(hex->find_first_not_of("0123456789ABCDEF"), std::string::npos);
  }
}

// ---- through the veilhost program ----

std::string shellQuoted(const std::string& arg) {
  // Each embedded quote closes the quoting, adds an escaped quote and reopens it: a'b becomes
  // 'a'\''b'.
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST(RsaOutputsThroughVeilhost, HexKeyOutputDecrypts) {
  EVP_PKEY* key = reference::rsa1024();
  // The host program is driven from its command line with start parameters, typed text, one call
  // and one property read, and its printed output is parsed here.
  std::string command = shellQuoted(VEIL_HOST_PATH) + " --plugin " + shellQuoted(VEIL_PLUGIN_PATH) +
                        " --param input1=material --param input11=" + keyHex(key) +
                        " --type 'pass word' --call get_output14 --get input11";
  // popen runs the command through the shell, hence the quoting of both paths and of the typed
  // text with its space.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  // Reads until fread returns 0, so all output is collected before pclose waits for the program.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // pclose gives the wait status; the test needs a normal exit with code 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

  // The result is found by its exact JSON prefix, and its value is taken up to the next double
  // quote.
  const std::string head = R"({"call":"get_output14","answered":true,"result":{"type":"string","value":")";
  const std::size_t at = out.find(head);
  ASSERT_NE(at, std::string::npos) << out;
  const std::size_t from = at + head.size();
  const std::string wrapped = out.substr(from, out.find('"', from) - from);
  // The same 364 characters as the in-process hex output.
  EXPECT_EQ(wrapped.size(), 364u);
  const std::string hex = reference::referenceUnwrap(wrapped, "material");
  EXPECT_EQ(reference::rsaDecrypt(key, reference::unhex(hex), kPkcs1), "pass word");
  // The --get input11 output shows the key upper-cased, as get_output14 rewrote it.
  EXPECT_NE(out.find(upperCase(keyHex(key))), std::string::npos) << "input11 reads back upper-cased";
}

}  // namespace
