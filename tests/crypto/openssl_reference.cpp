/*
 * Computes expected results with OpenSSL calls for the crypto tests. It covers ECB block ciphers
 * without padding, base64, RSA decryption, hex, DER and PEM forms of generated keys and
 * self-signed certificates, and reference forms of a key derivation and wrapping. Most helpers
 * throw std::runtime_error through check on failure, but rsaDecrypt and unbase64 return an empty
 * string instead. The wrapping helpers chain: referenceSessionKey decrypts zero-filled material
 * under builtInKey, referenceWrappingKey takes its base64 text, and referenceWrap and
 * referenceUnwrap use that text as an AES-256 key. The shared key pairs are function-local
 * statics, generated once per process on first call.
 */
#include "crypto/openssl_reference.h"

#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace reference {

namespace {

// Turns a failed OpenSSL step into an exception, so a test stops with the step named instead of
// comparing against garbage.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL reference step failed: ") + what);
}

// Only reinterprets the pointer and copies nothing, so the viewed text must outlive the use.
const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Calls an i2d-style encoder with a null output pointer so that OpenSSL allocates the buffer.
// owned frees that buffer once its bytes are copied into the result. A length of zero or less
// counts as failure.
template <typename Encode>
std::string der(Encode encode) {
  unsigned char* out = nullptr;
  const int length = encode(&out);
  check(length > 0, "DER encoding");
  crypto::OpensslBytesPtr owned(out);
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
}

// `data` (whole blocks) through an EVP cipher in ECB mode without padding.
std::string ecbWithoutPadding(const EVP_CIPHER* cipher, std::string_view data, const unsigned char* key,
                              bool encrypt) {
  crypto::EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  check(ctx != nullptr, "cipher context");
  check(EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, nullptr, encrypt ? 1 : 0) == 1, "cipher init");
  // With padding off, EVP_CipherFinal_ex neither adds nor strips a block and fails on a partial
  // one, which is why data must be whole blocks.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // One extra block of room for the update output. For whole-block input with padding off, written
  // + last equals data.size(), so 32 bytes in give 32 bytes out.
  std::string out(data.size() + static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher)), '\0');
  int written = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  check(EVP_CipherUpdate(ctx.get(), o, &written, u8(data), static_cast<int>(data.size())) == 1, "cipher update");
  check(EVP_CipherFinal_ex(ctx.get(), o + written, &last) == 1, "cipher final");
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

crypto::X509Ptr selfSigned(EVP_PKEY* key) {
  crypto::X509Ptr cert(X509_new());
  check(cert != nullptr, "X509_new");
  // The value 2 encodes an X.509 version 3 certificate.
  check(X509_set_version(cert.get(), 2) == 1, "version");
  check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1, "serial");
  check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) != nullptr, "notBefore");
  // Valid from now for 86400 seconds, one day.
  check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400) != nullptr, "notAfter");
  X509_NAME* name = X509_get_subject_name(cert.get());
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, u8("veilfield test"), -1, -1, 0) == 1, "name");
  // Using the subject name as the issuer and signing with the same key makes the certificate
  // self-signed.
  check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
  check(X509_set_pubkey(cert.get(), key) == 1, "pubkey");
  check(X509_sign(cert.get(), key, EVP_sha256()) > 0, "sign");
  return cert;
}

}  // namespace

std::string aes256Ecb(std::string_view data, std::span<const uint8_t, 32> key, bool encrypt) {
  return ecbWithoutPadding(EVP_aes_256_ecb(), data, key.data(), encrypt);
}

std::string zeroFill(std::string_view data, std::size_t block) {
  std::string out(data);
  // Rounds up to a multiple of block: 20 bytes with block 16 gives (20 + 15) / 16 * 16 = 32. A
  // length of 32 stays 32, and 0 stays 0.
  out.resize((data.size() + block - 1) / block * block, '\0');
  return out;
}

std::string base64(std::string_view bytes) {
  // Four characters per started group of three bytes, plus one for the terminating zero
  // EVP_EncodeBlock writes. Resizing to n drops that zero: 5 bytes reserve 4 * 2 + 1 = 9 and keep
  // 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), u8(bytes), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string rsaDecrypt(EVP_PKEY* privateKey, std::string_view cipher, int padding) {
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(privateKey, nullptr));
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), padding) <= 0) {
    return {};
  }
  std::size_t length = 0;
  // The first call, with a null output, only asks for the output size. The second call then sets
  // length to the actual plaintext length.
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &length, u8(cipher), cipher.size()) <= 0) return {};
  std::string out(length, '\0');
  if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, u8(cipher), cipher.size()) <=
      0) {
    return {};
  }
  out.resize(length);
  return out;
}

crypto::EvpPkeyPtr rsaKey(int bits) {
  crypto::EvpPkeyPtr key(EVP_RSA_gen(static_cast<unsigned>(bits)));
  check(key != nullptr, "RSA key generation");
  return key;
}

crypto::EvpPkeyPtr ecKey() {
  crypto::EvpPkeyPtr key(EVP_EC_gen("P-256"));
  check(key != nullptr, "EC key generation");
  return key;
}

std::string rsaPublicKeyDer(EVP_PKEY* key) {
  return der([key](unsigned char** out) { return i2d_PublicKey(key, out); });
}

std::string subjectPublicKeyInfoDer(EVP_PKEY* key) {
  return der([key](unsigned char** out) { return i2d_PUBKEY(key, out); });
}

std::string certificatePem(EVP_PKEY* key) {
  crypto::X509Ptr cert = selfSigned(key);
  crypto::BioPtr bio(BIO_new(BIO_s_mem()));
  check(bio && PEM_write_bio_X509(bio.get(), cert.get()) == 1, "PEM writing");
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

std::string certificateDer(EVP_PKEY* key) {
  crypto::X509Ptr cert = selfSigned(key);
  return der([&cert](unsigned char** out) { return i2d_X509(cert.get(), out); });
}

std::string pemBody(std::string_view pem) {
  // from skips the first line, the BEGIN marker, and to is where the END marker starts.
  const std::size_t from = pem.find('\n') + 1;
  const std::size_t to = pem.find("-----END");
  std::string body;
  for (char c : pem.substr(from, to - from)) {
    if (c != '\n' && c != '\r') body += c;
  }
  return body;
}

EVP_PKEY* rsa1024() {
  // Generated on the first call and held for the rest of the process, so the returned raw pointer
  // stays valid.
  static crypto::EvpPkeyPtr key = rsaKey(1024);
  return key.get();
}

EVP_PKEY* rsa2048() {
  static crypto::EvpPkeyPtr key = rsaKey(2048);
  return key.get();
}

std::string rsaPrivateKeyDer(EVP_PKEY* key) {
  // i2d_PrivateKey writes an RSA key in its type-specific form, PKCS#1.
  return der([key](unsigned char** out) { return i2d_PrivateKey(key, out); });
}

std::string rsaModulusHex(EVP_PKEY* key) {
  BIGNUM* raw = nullptr;
  check(EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &raw) == 1, "modulus");
  crypto::BignumPtr n(raw);
  char* hex = BN_bn2hex(n.get());
  check(hex != nullptr, "modulus hex");
  crypto::OpensslBytesPtr owned(reinterpret_cast<unsigned char*>(hex));
  // The returned string is built from hex before owned frees it at scope exit.
  return hex;
}

unsigned long rsaPublicExponent(EVP_PKEY* key) {
  BIGNUM* raw = nullptr;
  check(EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &raw) == 1, "exponent");
  crypto::BignumPtr e(raw);
  return BN_get_word(e.get());
}

EVP_PKEY* rsa512() {
  static crypto::EvpPkeyPtr key = rsaKey(512);
  return key.get();
}

std::string upperHex(std::string_view bytes) {
  // Room for two digits per byte plus the terminating zero.
  std::string out(2 * bytes.size() + 1, '\0');
  std::size_t length = 0;
  check(OPENSSL_buf2hexstr_ex(out.data(), out.size(), &length, u8(bytes), bytes.size(), '\0') == 1, "to hex");
  out.resize(length - 1);  // the count includes the terminating zero
  return out;
}

std::string unhex(std::string_view text) {
  // OPENSSL_hexstr2buf_ex reads a zero-terminated C string, and a string_view need not end in one,
  // hence the copy.
  const std::string zeroTerminated(text);
  std::string out(text.size() / 2, '\0');
  std::size_t length = 0;
  check(OPENSSL_hexstr2buf_ex(reinterpret_cast<unsigned char*>(out.data()), out.size(), &length,
                              zeroTerminated.c_str(), '\0') == 1,
        "from hex");
  out.resize(length);
  return out;
}

std::string desEdeEcb(std::string_view data, std::string_view key, bool encrypt) {
  // Two-key triple DES takes 16 bytes: K1 followed by K2.
  check(key.size() == 16, "two-key 3DES key size");
  return ecbWithoutPadding(EVP_des_ede_ecb(), data, u8(key), encrypt);
}

std::string bytes(std::initializer_list<uint8_t> list) { return std::string(list.begin(), list.end()); }

std::string hexOf(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    // High nibble then low nibble, in lower case, so 0xA5 gives "a5".
    out += "0123456789abcdef"[b >> 4];
    out += "0123456789abcdef"[b & 0x0F];
  }
  return out;
}

std::string unbase64(std::string_view text) {
  // Three bytes for every four characters, plus slack.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return {};
  out.resize(static_cast<std::size_t>(n));
  // EVP_DecodeBlock returns whole three-byte groups and counts padded positions as zero bytes.
  // Each trailing '=' stands for one such byte, so that many are trimmed: "YQ==" decodes to 3
  // bytes, and 2 pads leave 1.
  std::size_t pads = 0;
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++pads;
  out.resize(out.size() - std::min(pads, out.size()));
  return out;
}

std::array<uint8_t, 32> asKey(std::string_view text) {
  std::array<uint8_t, 32> key{};
  // Copies at most 32 bytes, and the rest stay zero from key{}.
  std::memcpy(key.data(), text.data(), std::min<std::size_t>(32, text.size()));
  return key;
}

std::array<uint8_t, 32> builtInKey() { return asKey("3e91b0c57d28f4a6e0d9c31b85f27a4c"); }

std::string referenceSessionKey(std::string_view material) {
  // Material is zero-filled to a multiple of 16 before decryption. 20 bytes decrypt to 32, all of
  // which are kept. 10 bytes decrypt to 16, leaving the last 16 bytes of kp zero.
  const std::string decrypted = aes256Ecb(zeroFill(material, 16), builtInKey(), false);
  std::string kp(32, '\0');
  std::memcpy(kp.data(), decrypted.data(), std::min<std::size_t>(32, decrypted.size()));
  return kp;
}

std::string referenceWrappingKey(std::string_view material) {
  // The base64 text of 32 bytes has 44 characters, of which the first 32 are kept.
  return base64(referenceSessionKey(material)).substr(0, 32);
}

std::string referenceWrap(std::string_view data, std::string_view material) {
  // Always appends at least one zero byte: 16 - n % 16 gives 16 when n is already a multiple, so
  // 16 bytes become 32.
  std::string padded = std::string(data) + std::string(16 - data.size() % 16, '\0');
  return base64(aes256Ecb(padded, asKey(referenceWrappingKey(material)), true));
}

std::string referenceUnwrap(std::string_view wrapped, std::string_view material) {
  std::string plain = aes256Ecb(unbase64(wrapped), asKey(referenceWrappingKey(material)), false);
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

}  // namespace reference
