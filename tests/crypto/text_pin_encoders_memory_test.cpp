// The text and PIN encoders build their messages out of what the user typed:
// no block they free holds it unwiped, in its own bytes or as hex, whether
// the encoder succeeds or refuses, and no frame they leave on the stack holds
// a short text that started inside an object and grew. Every heap block is
// tracked (support/live_heap.h).
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/openssl_reference.h"
#include "crypto/text_pin_encoders.h"
#include "support/dead_stack.h"
#include "support/live_heap.h"

namespace {

// A 40-character text that nothing else in the process holds by chance: long
// enough that every copy of it lives on the heap, and every message built
// from it outgrows a first guess at its size.
constexpr std::string_view kText = "S3cret!Zq/Kx7#Vw2$Mp9&Tg4*Lr8+Yh5=Nb3~Qd";
// A 40-digit PIN: the PIN encoders read it as hex digits.
constexpr std::string_view kPin = "4096813725069381724590138264075913862704";

using Encoder = std::function<int(std::string_view hexkey, std::span<char> out)>;

TEST(TextPinEncodersMemory, NothingTypedIsFreedUnwiped) {
  ASSERT_TRUE(live_heap::tracksEveryBlock());
  const std::string hexkey = reference::upperHex(reference::rsaPublicKeyDer(reference::rsa1024()));
  const struct {
    const char* what;
    std::string_view typed;
    Encoder encode;
  } cases[] = {
      {"EncodeLenPrefixedRawRsa, zero filler", kText,
       [](auto key, auto out) { return crypto::EncodeLenPrefixedRawRsa(key, kText, out, crypto::kFillZeros); }},
      {"EncodeLenPrefixedRawRsa, random filler", kText,
       [](auto key, auto out) { return crypto::EncodeLenPrefixedRawRsa(key, kText, out, crypto::kFillRandom); }},
      {"EncodeTextRsaHex", kText, [](auto key, auto out) { return crypto::EncodeTextRsaHex(kText, key, out); }},
      {"EncodeLenPrefixedRsa", kText,
       [](auto key, auto out) { return crypto::EncodeLenPrefixedRsa(key, kText, out); }},
      {"EncodeTwoFieldsRsa", kText,
       [](auto key, auto out) { return crypto::EncodeTwoFieldsRsa(key, kText, kText.substr(0, 30), out); }},
      {"EncodePinDesRsa", kPin, [](auto key, auto out) { return crypto::EncodePinDesRsa(kPin, key, out); }},
      {"EncodeTextRsaDes", kText, [](auto key, auto out) { return crypto::EncodeTextRsaDes(key, kText, out); }},
      {"EncodeCupdataPIN", kPin, [](auto key, auto out) { return crypto::EncodeCupdataPIN(key, kPin, out); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> out(2048, '\0');
    live_heap::Quarantine freedByEncoder;
    EXPECT_EQ(c.encode(hexkey, out), 0);
    freedByEncoder.close();
    EXPECT_EQ(live_heap::copiesOf(c.typed), "");
  }
  // Refused: a key that does not load, after the message is built.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", refused");
    std::vector<char> out(2048, '\0');
    live_heap::Quarantine freedByEncoder;
    EXPECT_EQ(c.encode("00", out), -1);
    freedByEncoder.close();
    EXPECT_EQ(live_heap::copiesOf(c.typed), "");
  }
  EXPECT_TRUE(live_heap::tracksEveryBlock());
}

// Texts and PINs of 9 to 15 bytes, which a string keeps inside the object,
// grown into a longer message (filled to a block, prefixed, joined to a
// second field): once the encoder has returned, the frames it left hold no
// four bytes in a row of them.
TEST(TextPinEncodersMemory, ShortTextsLeaveNothingInDeadFrames) {
  const std::string hexkey = reference::upperHex(reference::rsaPublicKeyDer(reference::rsa1024()));
  constexpr std::string_view kPin15 = "987654321098765";
  const struct {
    const char* what;
    Encoder encode;
  } encoders[] = {
      {"EncodeLenPrefixedRawRsa, zero filler",
       [](auto key, auto out) { return crypto::EncodeLenPrefixedRawRsa(key, kText.substr(0, 12), out, crypto::kFillZeros); }},
      {"EncodeLenPrefixedRawRsa, random filler",
       [](auto key, auto out) { return crypto::EncodeLenPrefixedRawRsa(key, kText.substr(0, 12), out, crypto::kFillRandom); }},
      {"EncodeTwoFieldsRsa",
       [](auto key, auto out) { return crypto::EncodeTwoFieldsRsa(key, kText.substr(20, 6), kText.substr(0, 12), out); }},
      {"EncodeTextRsaDes, 12 bytes",
       [](auto key, auto out) { return crypto::EncodeTextRsaDes(key, kText.substr(0, 12), out); }},
      {"EncodeTextRsaDes, 15 bytes",
       [](auto key, auto out) { return crypto::EncodeTextRsaDes(key, kText.substr(0, 15), out); }},
      {"EncodePinDesRsa, 15 digits", [](auto key, auto out) { return crypto::EncodePinDesRsa(kPin15, key, out); }},
  };
  for (const auto& e : encoders) {
    SCOPED_TRACE(e.what);
    std::vector<char> out(2048, '\0');
    int result = -1;
    EXPECT_FALSE(dead_stack::leftBehind([&] { result = e.encode(hexkey, out); }, {kText.substr(0, 15), kPin15}, 4));
    EXPECT_EQ(result, 0);
  }
}

}  // namespace
