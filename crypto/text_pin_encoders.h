// The text and PIN encoders: each loads an RSA public key, builds a message in
// a layout of its own, encrypts it with RSA and writes the result as a
// zero-terminated text into the caller's buffer.
//
// Common to every encoder:
// - Texts, PINs and hex keys are read up to their first zero byte, as C
//   strings. A hex key is the hex text (either letter case) of a PKCS#1
//   RSAPublicKey in DER, loaded with GetRSAKey; k is its size in bytes.
// - On success the output text and a terminating zero are written at the
//   start of `out` and the encoder returns 0. On any failure it returns -1 and
//   `out` is left exactly as it was; an `out` too small for the output and its
//   zero is such a failure (2k + 1 bytes for the hex forms).
// - A length-prefixed field is the text's byte length as a decimal number of
//   at least two digits ("05", "100") followed by the text. Fields carry texts
//   of up to 100 bytes; a longer text is refused.
// - None of them throws.
#pragma once

#include <span>
#include <string_view>

#include "crypto/openssl_ptr.h"

namespace crypto {

// Fill modes of EncodeLenPrefixedRawRsa.
inline constexpr int kFillZeros = 0;
inline constexpr int kFillRandom = 1;

// EncodeLenPrefixedRawRsa encrypts with raw RSA the length-prefixed field of
// `text`, filled to k bytes with zero bytes (mode 0) or with the low 8 bits of
// rand() after srand(time(NULL)) (mode 1); any other mode fails while the
// field is shorter than k and is not examined otherwise. Output: 2k upper-case
// hex digits. Fails for a field longer than k (raw RSA takes exactly k bytes).
int EncodeLenPrefixedRawRsa(std::string_view hexkey, std::string_view text, std::span<char> out,
                            int fillmode) noexcept;

// EncodeTextRsaHex encrypts the bytes of `text` as they are (an empty text is
// an empty message) with PKCS#1 v1.5. Output: 2k hex digits. Note the order:
// text first, key second.
int EncodeTextRsaHex(std::string_view text, std::string_view hexkey, std::span<char> out) noexcept;

// EncodeLenPrefixedRsa encrypts the length-prefixed field of `text` with
// PKCS#1 v1.5. Output: 2k hex digits.
int EncodeLenPrefixedRsa(std::string_view hexkey, std::string_view text, std::span<char> out) noexcept;

// EncodeTwoFieldsRsa encrypts the field of `second` followed by the field of
// `first` with PKCS#1 v1.5. Output: 2k hex digits.
int EncodeTwoFieldsRsa(std::string_view hexkey, std::string_view first, std::string_view second,
                       std::span<char> out) noexcept;

// EncodePinDesRsa fills `pin` with "F" characters to 16, decodes it as hex
// (a longer PIN whole; odd length fails), encrypts those bytes with DesEcb
// under a fresh key pair and the 30-byte key block with PKCS#1 v1.5. Output:
// the DES hex (16 digits per block), then 2k hex digits. PIN first, key second.
int EncodePinDesRsa(std::string_view pin, std::string_view hexkey, std::span<char> out) noexcept;

// EncodeTextRsaDes fills `text` with zero bytes to 16, encrypts it with DesEcb
// under a fresh key pair and the 30-byte key block with PKCS#1 v1.5. Output:
// 2k hex digits, then the DES hex (16 digits per block).
int EncodeTextRsaDes(std::string_view hexkey, std::string_view text, std::span<char> out) noexcept;

// EncodeCupdataPIN_main encrypts with raw RSA the 128 characters "06", `pin`
// and "F" characters, under the key in `key` (taken over and released on
// every path). Output: 172 base64 characters. Fails for a key of any size but
// 128 bytes and for a PIN of more than 126 characters.
int EncodeCupdataPIN_main(EvpPkeyPtr key, std::string_view pin, std::span<char> out) noexcept;

// EncodeCupdataPIN is EncodeCupdataPIN_main under the key of `hexkey`.
int EncodeCupdataPIN(std::string_view hexkey, std::string_view pin, std::span<char> out) noexcept;

// EncodeCupdataPIN is EncodeCupdataPIN_main under the key with the big-endian
// modulus of hex text `hexmodulus` and the public exponent `exponent` taken as
// an unsigned 32-bit value. Fails when the modulus decodes to nothing.
int EncodeCupdataPIN(std::string_view hexmodulus, int exponent, std::string_view pin, std::span<char> out) noexcept;

}  // namespace crypto
