// Independent reference computations for the crypto tests, all done with
// OpenSSL's own interfaces (never with the code under test), and the keys and
// certificates the tests generate.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "crypto/openssl_ptr.h"

namespace reference {

// AES-256-ECB through EVP without padding; `data` must be whole blocks.
std::string aes256Ecb(std::string_view data, std::span<const uint8_t, 32> key, bool encrypt);
// `data` followed by zero bytes up to a multiple of `block` (none when already a multiple).
std::string zeroFill(std::string_view data, std::size_t block);
// Base64 through EVP_EncodeBlock.
std::string base64(std::string_view bytes);
// Private-key RSA decryption through EVP with the given padding code; empty on failure.
std::string rsaDecrypt(EVP_PKEY* privateKey, std::string_view cipher, int padding);

// A new RSA key pair of `bits`, or an EC key pair on P-256.
crypto::EvpPkeyPtr rsaKey(int bits);
crypto::EvpPkeyPtr ecKey();
// DER of the public key as PKCS#1 RSAPublicKey, and as SubjectPublicKeyInfo.
std::string rsaPublicKeyDer(EVP_PKEY* key);
std::string subjectPublicKeyInfoDer(EVP_PKEY* key);
// A self-signed certificate for `key`, as PEM text (64-character lines, each
// ending in a line break, a line break after the end marker) and as DER.
std::string certificatePem(EVP_PKEY* key);
std::string certificateDer(EVP_PKEY* key);
// The base64 body of a PEM certificate text, its line breaks removed.
std::string pemBody(std::string_view pem);

// Key pairs shared by the tests of one process, generated on first use.
EVP_PKEY* rsa1024();
EVP_PKEY* rsa2048();

// Base64 decoding through EVP_DecodeBlock, the padding's zero bytes removed.
std::string unbase64(std::string_view text);

// A 32-byte AES-256 key from the first 32 bytes of `text` (zeros after a shorter text).
std::array<uint8_t, 32> asKey(std::string_view text);
// The built-in derivation key: its 32 ASCII characters as they stand.
std::array<uint8_t, 32> builtInKey();

// The session key by its definition: zeroed, then the first
// min(32, 16 * ceil(n / 16)) bytes of the AES-256-ECB decryption of the
// zero-completed key material under the built-in derivation key.
std::string referenceSessionKey(std::string_view material);
// The AES-256 key of the wrapping: the first 32 characters of the base64 text
// of the session key.
std::string referenceWrappingKey(std::string_view material);
// The wrapping by its definition: 16 - (n mod 16) zero bytes appended,
// AES-256-ECB under the wrapping key, base64.
std::string referenceWrap(std::string_view data, std::string_view material);
// The wrapping undone: base64, AES-256-ECB decryption under the wrapping key,
// then the appended zero bytes removed (so for data that does not end in one).
std::string referenceUnwrap(std::string_view wrapped, std::string_view material);

// DER of the private key as PKCS#1 RSAPrivateKey.
std::string rsaPrivateKeyDer(EVP_PKEY* key);
// The modulus as upper-case hex (BN_bn2hex), and the public exponent.
std::string rsaModulusHex(EVP_PKEY* key);
unsigned long rsaPublicExponent(EVP_PKEY* key);
// A 512-bit key pair shared by the tests of one process (k = 64).
EVP_PKEY* rsa512();

// Upper-case hex through OPENSSL_buf2hexstr_ex, and its decoding through
// OPENSSL_hexstr2buf_ex (either case; throws on text that is not hex).
std::string upperHex(std::string_view bytes);
std::string unhex(std::string_view text);

// Two-key triple DES (EVP des-ede-ecb) without padding; `data` must be whole
// 8-byte blocks, `key` is K1 followed by K2.
std::string desEdeEcb(std::string_view data, std::string_view key, bool encrypt);

std::string bytes(std::initializer_list<uint8_t> list);
std::string hexOf(std::string_view bytes);

}  // namespace reference
