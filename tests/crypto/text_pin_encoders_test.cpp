/*
 * Tests the encoders that RSA-encrypt typed text or PINs under a key given as hex of a PKCS#1
 * public key. Each encoder writes upper-case hex or base64 text, with a terminating zero, into the
 * caller's buffer. The tests decrypt that output with the reference private key and compare the
 * recovered message byte for byte. This covers raw and PKCS#1 padding, length-prefixed fields, DES
 * parts whose key block travels under RSA, and the PIN block. Every refused call must return -1
 * and leave the buffer holding only the marker. members() runs the key and buffer-size rules over
 * every encoder.
 */
#include "crypto/text_pin_encoders.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "crypto/openssl_reference.h"

namespace {

using reference::hexOf;
using reference::upperHex;

// The marker must not be zero, or text() would stop at the first untouched byte.
constexpr char kMarker = 'Q';

// Builds the key form every encoder takes: upper-case hex of the DER RSAPublicKey.
std::string hexKey(EVP_PKEY* key) { return upperHex(reference::rsaPublicKeyDer(key)); }

// The caller's buffer, as the scriptable object gives it, but filled with a
// marker so that every byte written shows.
struct Output {
  std::vector<char> buffer;
  explicit Output(std::size_t size = 2048) : buffer(size, kMarker) {}
  // The span covers the whole vector, so the encoders see its full size as their limit.
  std::span<char> span() { return buffer; }
  // The text written: up to the terminating zero, or empty when there is none.
  std::string text() const {
    const auto zero = std::find(buffer.begin(), buffer.end(), '\0');
    // With no zero in the buffer, nothing terminated was written. Returning empty then avoids
    // reading past the buffer.
    return zero == buffer.end() ? std::string() : std::string(buffer.begin(), zero);
  }
  // True only when not a single byte was written, which every refusal must satisfy.
  bool untouched() const {
    return std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == kMarker; });
  }
};

// Empty text also passes this check; callers check the size separately.
bool isUpperHex(std::string_view text) { return text.find_first_not_of("0123456789ABCDEF") == std::string_view::npos; }

std::string rawDecryptHex(EVP_PKEY* key, std::string_view hex) {
  // With no padding, the decrypt returns the whole modulus-sized block, filler and all.
  return reference::rsaDecrypt(key, reference::unhex(hex), RSA_NO_PADDING);
}

std::string pkcs1DecryptHex(EVP_PKEY* key, std::string_view hex) {
  return reference::rsaDecrypt(key, reference::unhex(hex), RSA_PKCS1_PADDING);
}

// Builds the expected field: the length as two decimal digits with a leading zero, or three digits
// from 100 on, followed by the text. For example, "abc" gives "03abc". Eight bytes leave room for
// three digits and the zero.
std::string field(const std::string& text) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02zu", text.size());
  return prefix + text;
}

TEST(EncodeLenPrefixedRawRsa, ZeroFillToKeySize) {
  EVP_PKEY* key = reference::rsa1024();
  Output out;
  ASSERT_EQ(crypto::EncodeLenPrefixedRawRsa(hexKey(key), "abc", out.span(), crypto::kFillZeros), 0);
  const std::string hex = out.text();
  ASSERT_EQ(hex.size(), 256u);
  EXPECT_TRUE(isUpperHex(hex)) << hex;
  // A 1024-bit key gives a 128-byte block, 256 hex digits. The field "03abc" takes 5 bytes, so
  // zero filler supplies the other 123.
  EXPECT_EQ(hexOf(rawDecryptHex(key, hex)), hexOf("03abc" + std::string(123, '\0')));
}

TEST(EncodeLenPrefixedRawRsa, RandomFillKeepsTheField) {
  EVP_PKEY* key = reference::rsa1024();
  Output out;
  ASSERT_EQ(crypto::EncodeLenPrefixedRawRsa(hexKey(key), "123456", out.span(), crypto::kFillRandom), 0);
  const std::string message = rawDecryptHex(key, out.text());
  ASSERT_EQ(message.size(), 128u);
  // Only the 8-byte field is fixed; kFillRandom filler cannot be predicted.
  EXPECT_EQ(message.substr(0, 8), "06123456") << "then 120 filler bytes of any value";
}

// Under rsa512 the block is 64 bytes. A 62-byte text makes a 64-byte field with no filler, so mode
// 2 is never examined. A 61-byte text needs one filler byte, and mode 2 is refused there. A
// 63-byte text makes 65 bytes, which is too long for the block. Under rsa1024, 101 bytes would fit
// the block but exceed the field rule.
TEST(EncodeLenPrefixedRawRsa, FieldLengths) {
  const struct {
    EVP_PKEY* key;
    std::string text;
    int mode;
    bool encodes;
    const char* why;
  } kCases[] = {
      {reference::rsa1024(), std::string(9, 't'), 0, true, "one digit, zero-filled"},
      {reference::rsa1024(), std::string(10, 't'), 0, true, "two digits"},
      {reference::rsa1024(), std::string(100, 't'), 0, true, "three digits from 100 on"},
      {reference::rsa1024(), std::string(101, 't'), 0, false, "more than a field carries"},
      {reference::rsa512(), std::string(62, 't'), 2, true, "field of exactly k bytes: mode not examined"},
      {reference::rsa512(), std::string(61, 't'), 2, false, "unknown mode while filling"},
      {reference::rsa512(), std::string(63, 't'), 0, false, "field longer than the key"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Output out;
    const int code = crypto::EncodeLenPrefixedRawRsa(hexKey(c.key), c.text, out.span(), c.mode);
    if (!c.encodes) {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(out.untouched());
      continue;
    }
    ASSERT_EQ(code, 0);
    // k is the modulus size in bytes. The expectation is the field zero-filled up to k, as zero
    // fill does.
    const auto k = static_cast<std::size_t>(EVP_PKEY_get_size(c.key));
    const std::string expected = field(c.text);
    EXPECT_EQ(hexOf(rawDecryptHex(c.key, out.text())), hexOf(expected + std::string(k - expected.size(), '\0')));
  }
}

TEST(EncodeLenPrefixedRawRsa, TextEndsAtItsFirstZeroByte) {
  EVP_PKEY* key = reference::rsa1024();
  Output out;
  ASSERT_EQ(crypto::EncodeLenPrefixedRawRsa(hexKey(key), std::string("ab\0cd", 5), out.span(), 0), 0);
  // The text stops at its zero byte, so the field is "02ab", and the byte after it comes from the
  // zero filler that mode 0 selects.
  EXPECT_EQ(rawDecryptHex(key, out.text()).substr(0, 5), std::string("02ab\0", 5));
}

TEST(EncodeTextRsaHex, TextAsItIs) {
  EVP_PKEY* key = reference::rsa1024();
  const struct {
    std::size_t length;
    bool encodes;
  } kCases[] = {{0, true}, {1, true}, {117, true}, {118, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'x');
    Output out;
    // 117 bytes is the longest PKCS#1 v1.5 plaintext a 128-byte key takes (128 − 11), so 118 must
    // be refused.
    const int code = crypto::EncodeTextRsaHex(text, hexKey(key), out.span());
    if (!c.encodes) {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(out.untouched());
      continue;
    }
    ASSERT_EQ(code, 0);
    ASSERT_EQ(out.text().size(), 256u);
    EXPECT_TRUE(isUpperHex(out.text()));
    // The decrypt strips the PKCS#1 padding, so the text comes back exactly; empty text encodes as
    // well.
    EXPECT_EQ(pkcs1DecryptHex(key, out.text()), text);
  }
}

TEST(EncodeLenPrefixedRsa, OneField) {
  EVP_PKEY* key = reference::rsa1024();
  for (const std::string& text : {std::string(""), std::string("hello"), std::string(100, 'h')}) {
    SCOPED_TRACE(text.size());
    Output out;
    ASSERT_EQ(crypto::EncodeLenPrefixedRsa(hexKey(key), text, out.span()), 0);
    // This is the same field as the raw encoder's, but under PKCS#1 padding; empty text gives
    // "00".
    EXPECT_EQ(pkcs1DecryptHex(key, out.text()), field(text));
  }
  Output out;
  EXPECT_EQ(crypto::EncodeLenPrefixedRsa(hexKey(key), std::string(101, 'h'), out.span()), -1);
  EXPECT_TRUE(out.untouched());
}

TEST(EncodeTwoFieldsRsa, SecondFieldFirst) {
  EVP_PKEY* key = reference::rsa1024();
  Output out;
  ASSERT_EQ(crypto::EncodeTwoFieldsRsa(hexKey(key), "ab", "xyz", out.span()), 0);
  // The second argument is written first: "xyz" as "03xyz", then "ab" as "02ab".
  EXPECT_EQ(pkcs1DecryptHex(key, out.text()), "03xyz02ab");

  // Either field over 100 bytes refuses the whole call.
  for (const auto& [first, second] : {std::pair{std::string(101, 'f'), std::string("s")},
                                      std::pair{std::string("f"), std::string(101, 's')}}) {
    Output refused;
    EXPECT_EQ(crypto::EncodeTwoFieldsRsa(hexKey(key), first, second, refused.span()), -1);
    EXPECT_TRUE(refused.untouched());
  }
}

// The RSA part of the DES-bearing encoders: the 30-byte key block.
std::string keysFromBlock(EVP_PKEY* key, std::string_view rsaHex) {
  // The block must be 30 bytes, with the 16 DES key bytes at offset 4 and fixed bytes before and
  // after them.
  const std::string block = pkcs1DecryptHex(key, rsaHex);
  EXPECT_EQ(block.size(), 30u);
  // A short block returns 16 zero bytes instead of reaching substr(20), which would throw on a
  // string that short.
  if (block.size() != 30) return std::string(16, '\0');
  EXPECT_EQ(hexOf(block.substr(0, 4)), "301c0410");
  EXPECT_EQ(hexOf(block.substr(20)), "04089999999999999999");
  // Each key byte must have an odd number of set bits.
  for (unsigned char b : block.substr(4, 16)) EXPECT_EQ(std::popcount(b) % 2, 1) << "odd parity";
  return block.substr(4, 16);
}

TEST(EncodePinDesRsa, DesPartThenRsaPart) {
  EVP_PKEY* key = reference::rsa1024();
  const struct {
    std::string pin;
    std::string desPlain;  // hex of the bytes DES decrypts to
    std::size_t desDigits;
  } kCases[] = {
      {"1234", "1234ffffffffffff", 16},
      {"", "ffffffffffffffff", 16},
      {"1234567890123456", "1234567890123456", 16},
      {"123456789012345678", "12345678901234567800000000000000", 32},
  };
  // PIN digits are packed two per byte. Below 16 digits the block is filled with 0xFF to 8 bytes
  // ("1234" gives 1234ffffffffffff). 18 digits make 9 bytes, zero-filled to 16 bytes: two DES
  // blocks, 32 hex digits.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pin);
    Output out;
    ASSERT_EQ(crypto::EncodePinDesRsa(c.pin, hexKey(key), out.span()), 0);
    const std::string text = out.text();
    // The output is the DES part's hex followed by the 256 hex digits of the RSA part.
    ASSERT_EQ(text.size(), c.desDigits + 256);
    EXPECT_TRUE(isUpperHex(text));
    const std::string keys = keysFromBlock(key, text.substr(c.desDigits));
    // The DES part is decrypted with triple DES ECB (false selects decryption) under the 16 key
    // bytes from the RSA block.
    EXPECT_EQ(hexOf(reference::desEdeEcb(reference::unhex(text.substr(0, c.desDigits)), keys, false)), c.desPlain);
  }
  Output out;
  // The tests expect 17 digits to be refused, while 16 and 18 digits encode.
  EXPECT_EQ(crypto::EncodePinDesRsa("12345678901234567", hexKey(key), out.span()), -1) << "17 characters";
  EXPECT_TRUE(out.untouched());
}

TEST(EncodeTextRsaDes, RsaPartThenDesPart) {
  EVP_PKEY* key = reference::rsa1024();
  for (const std::string& text : {std::string(""), std::string("secret"), std::string("seventeen bytes!!")}) {
    SCOPED_TRACE(text);
    // The expected plaintext is the text zero-filled to at least 16 bytes, then to a multiple of
    // 8. "" and "secret" both give 16 bytes; the 17-byte text gives 24.
    const std::string plain = reference::zeroFill(text + std::string(text.size() < 16 ? 16 - text.size() : 0, '\0'), 8);
    Output out;
    ASSERT_EQ(crypto::EncodeTextRsaDes(hexKey(key), text, out.span()), 0);
    const std::string hex = out.text();
    // Here the RSA part's 256 hex digits come first, then two hex digits for each DES byte.
    ASSERT_EQ(hex.size(), 256 + 2 * plain.size());
    const std::string keys = keysFromBlock(key, hex.substr(0, 256));
    EXPECT_EQ(hexOf(reference::desEdeEcb(reference::unhex(hex.substr(256)), keys, false)), hexOf(plain));
  }
}

std::string pinBlock(const std::string& pin) {
  // The expected block is "06", then the PIN, filled with 'F' to 128 characters, one byte for each
  // byte of a 1024-bit modulus. "06" stays fixed whatever the PIN's length.
  std::string block = "06" + pin;
  block.resize(128, 'F');
  return block;
}

TEST(EncodeCupdataPIN, PinBlockUnderRawRsaInBase64) {
  EVP_PKEY* key = reference::rsa1024();
  for (const std::string& pin : {std::string("123456"), std::string(126, '9')}) {
    SCOPED_TRACE(pin.size());
    Output out;
    ASSERT_EQ(crypto::EncodeCupdataPIN(hexKey(key), pin, out.span()), 0);
    // 128 encrypted bytes make 43 base64 groups of four characters, 172 characters in all.
    ASSERT_EQ(out.text().size(), 172u);
    EXPECT_EQ(reference::rsaDecrypt(key, reference::unbase64(out.text()), RSA_NO_PADDING), pinBlock(pin));
  }
  Output refused;
  // 127 digits plus the two leading characters need 129 bytes, one more than the block holds.
  EXPECT_EQ(crypto::EncodeCupdataPIN(hexKey(key), std::string(127, '9'), refused.span()), -1) << "no room";
  // Only a 1024-bit key is accepted: both 2048 and 512 bits are refused.
  EXPECT_EQ(crypto::EncodeCupdataPIN(hexKey(reference::rsa2048()), "123456", refused.span()), -1) << "2048 bits";
  EXPECT_EQ(crypto::EncodeCupdataPIN(hexKey(reference::rsa512()), "123456", refused.span()), -1) << "512 bits";
  EXPECT_EQ(crypto::EncodeCupdataPIN_main(crypto::EvpPkeyPtr(), "123456", refused.span()), -1) << "no key";
  // All four refusals share one buffer, so this single check covers every one of them.
  EXPECT_TRUE(refused.untouched());
}

TEST(EncodeCupdataPIN, ModulusFormLikeTheKeyForm) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string modulus = reference::rsaModulusHex(key);
  const auto exponent = static_cast<int>(reference::rsaPublicExponent(key));
  Output out;
  // The modulus-and-exponent overload must give the same PIN block as the key form.
  ASSERT_EQ(crypto::EncodeCupdataPIN(modulus, exponent, "4321", out.span()), 0);
  ASSERT_EQ(out.text().size(), 172u);
  EXPECT_EQ(reference::rsaDecrypt(key, reference::unbase64(out.text()), RSA_NO_PADDING), pinBlock("4321"));

  Output refused;
  EXPECT_EQ(crypto::EncodeCupdataPIN(modulus + "0", exponent, "4321", refused.span()), -1) << "odd length";
  EXPECT_EQ(crypto::EncodeCupdataPIN("", exponent, "4321", refused.span()), -1) << "empty modulus";
  EXPECT_TRUE(refused.untouched());
}

// Every encoder, called with a key text and an output buffer.
struct Member {
  const char* name;
  std::function<int(const std::string& key, std::span<char> out)> call;
  // The expected text length under rsa1024, not counting the terminating zero.
  std::size_t outputLength;  // under a 1024-bit key
};

// These lengths come from the tests above: 256 hex digits for RSA, 16 more for a 2-digit PIN's DES
// block, 32 more for the 16-byte DES part of "42", and 172 base64 characters for the PIN block.
std::vector<Member> members() {
  return {
      {"EncodeLenPrefixedRawRsa", [](auto& k, auto out) { return crypto::EncodeLenPrefixedRawRsa(k, "42", out, 1); },
       256},
      {"EncodeTextRsaHex", [](auto& k, auto out) { return crypto::EncodeTextRsaHex("42", k, out); }, 256},
      {"EncodeLenPrefixedRsa", [](auto& k, auto out) { return crypto::EncodeLenPrefixedRsa(k, "42", out); }, 256},
      {"EncodeTwoFieldsRsa", [](auto& k, auto out) { return crypto::EncodeTwoFieldsRsa(k, "4", "2", out); }, 256},
      {"EncodePinDesRsa", [](auto& k, auto out) { return crypto::EncodePinDesRsa("42", k, out); }, 16 + 256},
      {"EncodeTextRsaDes", [](auto& k, auto out) { return crypto::EncodeTextRsaDes(k, "42", out); }, 256 + 32},
      {"EncodeCupdataPIN", [](auto& k, auto out) { return crypto::EncodeCupdataPIN(k, "42", out); }, 172},
  };
}

TEST(TextPinEncoders, KeysThatDoNotLoad) {
  EVP_PKEY* key = reference::rsa1024();
  const std::string keyHex = hexKey(key);
  // The bad keys are: empty, odd length, truncated, SubjectPublicKeyInfo instead of RSAPublicKey,
  // and base64 instead of hex.
  const std::string kBadKeys[] = {
      "",
      keyHex + "A",
      keyHex.substr(0, 100),
      upperHex(reference::subjectPublicKeyInfoDer(key)),
      reference::base64(reference::rsaPublicKeyDer(key)),
  };
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    for (const std::string& bad : kBadKeys) {
      Output out;
      EXPECT_EQ(m.call(bad, out.span()), -1);
      EXPECT_TRUE(out.untouched());
    }
  }
}

// The output and its terminating zero must fit the caller's buffer; one byte
// less and nothing is written.
TEST(TextPinEncoders, OutputBufferAtItsLimit) {
  const std::string keyHex = hexKey(reference::rsa1024());
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    // Exactly outputLength + 1 bytes leaves room for the text and its zero, with none to spare.
    Output exact(m.outputLength + 1);
    ASSERT_EQ(m.call(keyHex, exact.span()), 0);
    EXPECT_EQ(exact.text().size(), m.outputLength);

    // One byte short of the text plus its zero, the call must refuse and write nothing.
    Output tooSmall(m.outputLength);
    EXPECT_EQ(m.call(keyHex, tooSmall.span()), -1);
    EXPECT_TRUE(tooSmall.untouched());
  }
}

// The hex text of an RSAPublicKey with an odd 8192-bit modulus (1024 bytes)
// and exponent 65537; nobody needs its private half here.
std::string hexKeyOf8192Bits() {
  std::string modulus(1024, '\x5A');
  modulus.front() = '\xC3';
  modulus.back() = '\x35';
  // The header bytes encode lengths that fit exactly this 1024-byte modulus, so changing its size
  // means changing them too.
  const std::string der = reference::bytes({0x30, 0x82, 0x04, 0x0A, 0x02, 0x82, 0x04, 0x01, 0x00}) + modulus +
                          reference::bytes({0x02, 0x03, 0x01, 0x00, 0x01});
  return upperHex(der);
}

// A key whose hex output would not fit the scriptable object's 2048-byte
// buffer is refused instead of overrunning it.
TEST(TextPinEncoders, KeyTooLargeForTheCallersBuffer) {
  const std::string keyHex = hexKeyOf8192Bits();
  Output out(2048);
  // 1024 modulus bytes become 2048 hex digits, which need 2049 bytes with the zero, so a 2048-byte
  // buffer is refused.
  EXPECT_EQ(crypto::EncodeTextRsaHex("42", keyHex, out.span()), -1);
  EXPECT_TRUE(out.untouched());
  Output larger(2049);
  ASSERT_EQ(crypto::EncodeTextRsaHex("42", keyHex, larger.span()), 0) << "the key itself is usable";
  EXPECT_EQ(larger.text().size(), 2048u);
}

}  // namespace
