#include "crypto/text_pin_encoders.h"

#include <openssl/rsa.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "crypto/base64_encode.h"
#include "crypto/des_ecb.h"
#include "crypto/hex_codec.h"
#include "crypto/length_prefixed_field.h"
#include "crypto/rsa_encrypt.h"
#include "crypto/rsa_key_loading.h"
#include "foundation/text_wipe.h"

namespace crypto {

namespace {

constexpr int kFailure = -1;
// The longest text a length-prefixed field carries.
constexpr std::size_t kMaxFieldText = 100;
// DES input is filled to at least this many bytes (text) or characters (PIN).
constexpr std::size_t kDesMinimum = 16;
constexpr std::size_t kPinBlockSize = 128;

// The text of a C string held in `text`: up to its first zero byte.
std::string_view cText(std::string_view text) { return text.substr(0, text.find('\0')); }

// The length-prefixed field of `text`, or nothing for a text too long for it.
std::optional<ns_string::WipedString> lengthPrefixed(std::string_view text) {
  if (text.size() > kMaxFieldText) return std::nullopt;
  return lengthPrefixedField(text.size(), text);
}

// Copies `text` and its terminating zero into `out` when both fit.
int writeOutput(std::span<char> out, std::string_view text) {
  if (text.empty() || text.size() >= out.size()) return kFailure;
  std::memcpy(out.data(), text.data(), text.size());
  out[text.size()] = '\0';
  return 0;
}

// Runs one encoder body; anything it throws (only std::bad_alloc can) is a
// failure.
template <typename Body>
int guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return kFailure;
  }
}

// The hex of the RSA encryption of `message` under `key`, or -1.
int writeRsaHex(std::span<char> out, EvpPkeyPtr key, std::string_view message, int padding) {
  const std::string cipher = RsaEncrypt(std::move(key), message, padding);
  if (cipher.empty()) return kFailure;
  return writeOutput(out, string2hex(cipher));
}

// DES part and RSA part of the DES-bearing encoders: `desInput` encrypted
// with DesEcb under a fresh key pair, and the key block encrypted under `key`.
struct DesRsaParts {
  std::string desHex;
  std::string rsaHex;
};

std::optional<DesRsaParts> desAndRsa(EvpPkeyPtr key, std::string_view desInput) {
  // The key block and a terminating zero; it holds the DES keys.
  ns_string::WipedString keyblock(kDesKeyBlockSize + 1, '\0');
  DesRsaParts parts;
  parts.desHex = DesEcb(desInput, 1, std::span(reinterpret_cast<uint8_t*>(keyblock.data()), keyblock.size()), {});
  if (parts.desHex.empty()) return std::nullopt;
  const std::string cipher =
      RsaEncrypt(std::move(key), keyblock.view().substr(0, kDesKeyBlockSize), RSA_PKCS1_PADDING);
  if (cipher.empty()) return std::nullopt;
  parts.rsaHex = string2hex(cipher);
  return parts;
}

}  // namespace

int EncodeLenPrefixedRawRsa(std::string_view hexkey, std::string_view text, std::span<char> out,
                            int fillmode) noexcept {
  return guarded([&] {
    EvpPkeyPtr key = GetRSAKey(hexkey, 0);
    const int size = key ? EVP_PKEY_get_size(key.get()) : 0;
    const std::size_t k = size > 0 ? static_cast<std::size_t>(size) : 0;
    std::optional<ns_string::WipedString> message = lengthPrefixed(cText(text));
    if (!message) return kFailure;
    if (message->size() < k) {
      switch (fillmode) {
        case kFillZeros:
          message->resize(k, '\0');
          break;
        case kFillRandom:
          std::srand(static_cast<unsigned>(std::time(nullptr)));
          while (message->size() < k) message->push_back(static_cast<char>(std::rand() & 0xFF));
          break;
        default:
          return kFailure;
      }
    }
    return writeRsaHex(out, std::move(key), message->view(), RSA_NO_PADDING);
  });
}

int EncodeTextRsaHex(std::string_view text, std::string_view hexkey, std::span<char> out) noexcept {
  return guarded([&] { return writeRsaHex(out, GetRSAKey(hexkey, 0), cText(text), RSA_PKCS1_PADDING); });
}

int EncodeLenPrefixedRsa(std::string_view hexkey, std::string_view text, std::span<char> out) noexcept {
  return guarded([&] {
    EvpPkeyPtr key = GetRSAKey(hexkey, 0);
    const std::optional<ns_string::WipedString> message = lengthPrefixed(cText(text));
    if (!message) return kFailure;
    return writeRsaHex(out, std::move(key), message->view(), RSA_PKCS1_PADDING);
  });
}

int EncodeTwoFieldsRsa(std::string_view hexkey, std::string_view first, std::string_view second,
                       std::span<char> out) noexcept {
  return guarded([&] {
    EvpPkeyPtr key = GetRSAKey(hexkey, 0);
    const std::optional<ns_string::WipedString> firstField = lengthPrefixed(cText(first));
    std::optional<ns_string::WipedString> message = firstField ? lengthPrefixed(cText(second)) : std::nullopt;
    if (!message) return kFailure;
    message->append(firstField->view());  // the second text's field, then the first's
    return writeRsaHex(out, std::move(key), message->view(), RSA_PKCS1_PADDING);
  });
}

int EncodePinDesRsa(std::string_view pin, std::string_view hexkey, std::span<char> out) noexcept {
  return guarded([&] {
    EvpPkeyPtr key = GetRSAKey(hexkey, 0);
    ns_string::WipedString digits(cText(pin));
    if (digits.size() < kDesMinimum) digits.resize(kDesMinimum, 'F');
    const std::optional<DesRsaParts> parts = desAndRsa(std::move(key), hex2string(digits).view());
    if (!parts) return kFailure;
    return writeOutput(out, parts->desHex + parts->rsaHex);
  });
}

int EncodeTextRsaDes(std::string_view hexkey, std::string_view text, std::span<char> out) noexcept {
  return guarded([&] {
    EvpPkeyPtr key = GetRSAKey(hexkey, 0);
    ns_string::WipedString bytes(cText(text));
    if (bytes.size() < kDesMinimum) bytes.resize(kDesMinimum, '\0');
    const std::optional<DesRsaParts> parts = desAndRsa(std::move(key), bytes.view());
    if (!parts) return kFailure;
    return writeOutput(out, parts->rsaHex + parts->desHex);
  });
}

int EncodeCupdataPIN_main(EvpPkeyPtr key, std::string_view pin, std::span<char> out) noexcept {
  return guarded([&] {
    ns_string::WipedString message(std::string_view("06"));
    message.append(cText(pin));
    if (message.size() < kPinBlockSize) message.resize(kPinBlockSize, 'F');
    const std::string cipher = RsaEncrypt(std::move(key), message.view(), RSA_NO_PADDING);
    if (cipher.empty()) return kFailure;
    return writeOutput(out, Base64Encode(cipher));
  });
}

int EncodeCupdataPIN(std::string_view hexkey, std::string_view pin, std::span<char> out) noexcept {
  return EncodeCupdataPIN_main(GetRSAKey(hexkey, 0), pin, out);
}

int EncodeCupdataPIN(std::string_view hexmodulus, int exponent, std::string_view pin, std::span<char> out) noexcept {
  EvpPkeyPtr key = rsaPublicKeyFromModulus(hexmodulus, static_cast<uint32_t>(exponent));
  if (!key) return kFailure;
  return EncodeCupdataPIN_main(std::move(key), pin, out);
}

}  // namespace crypto
