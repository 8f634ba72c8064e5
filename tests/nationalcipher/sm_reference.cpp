/*
 * Builds expected results for the SM2, SM3 and SM4 tests from OpenSSL's own implementations:
 * digests, SM4 cipher runs, SM2 keys, encryption, decryption, signatures and a test certificate. A
 * failed OpenSSL step throws through check. sm2Decrypt instead returns an empty string, and the
 * two converters return one for input of the wrong shape. SM2 ciphertexts cross into the code
 * under test in a raw layout: a 0x04 byte, 32-byte x and y, a 32-byte field, then the rest.
 * asn1FromRaw and rawFromAsn1 convert that layout to and from OpenSSL's four-field DER SEQUENCE.
 * Owned OpenSSL objects sit in unique_ptr aliases whose deleters are OpenSSL's free functions.
 */
#include "nationalcipher/sm_reference.h"

#include <openssl/asn1.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/x509.h>

#include <cctype>
#include <memory>
#include <stdexcept>

#include "crypto/openssl_reference.h"

namespace smref {

namespace {

// Turns a failed OpenSSL step into a runtime_error naming the step, so a broken reference stops
// the test instead of producing a wrong expected value.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL reference step failed: ") + what);
}

// Reinterprets the view's bytes as unsigned char without copying, so the viewed string must
// outlive the call.
const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Deleter for a whole DER sequence: pop_free frees each ASN1_TYPE element and then the stack.
struct SequenceFree {
  void operator()(ASN1_SEQUENCE_ANY* s) const { sk_ASN1_TYPE_pop_free(s, ASN1_TYPE_free); }
};
using SequencePtr = std::unique_ptr<ASN1_SEQUENCE_ANY, SequenceFree>;
using ParamBldPtr = std::unique_ptr<OSSL_PARAM_BLD, crypto::OpensslDeleter<OSSL_PARAM_BLD_free>>;
using ParamPtr = std::unique_ptr<OSSL_PARAM, crypto::OpensslDeleter<OSSL_PARAM_free>>;

// ASN1_TYPE_set makes the new element own value, so callers must not free value afterwards. The
// push returns the new count, so a result above zero means the append succeeded.
void push(ASN1_SEQUENCE_ANY* seq, int type, void* value) {
  ASN1_TYPE* t = ASN1_TYPE_new();
  check(t != nullptr, "ASN1_TYPE_new");
  ASN1_TYPE_set(t, type, value);
  check(sk_ASN1_TYPE_push(seq, t) > 0, "sequence push");
}

// Reads the bytes as an unsigned big-endian number, so leading zero bytes vanish: 32 bytes
// starting 00 00 01 encode as a shorter INTEGER.
void pushInteger(ASN1_SEQUENCE_ANY* seq, std::string_view bigEndian) {
  crypto::BignumPtr n(BN_bin2bn(u8(bigEndian), static_cast<int>(bigEndian.size()), nullptr));
  ASN1_INTEGER* i = BN_to_ASN1_INTEGER(n.get(), nullptr);
  check(i != nullptr, "INTEGER");
  push(seq, V_ASN1_INTEGER, i);
}

// An empty view gives an empty OCTET STRING, which is what the last field of a 97-byte raw
// ciphertext becomes.
void pushOctets(ASN1_SEQUENCE_ANY* seq, std::string_view bytes) {
  ASN1_OCTET_STRING* o = ASN1_OCTET_STRING_new();
  check(o != nullptr && ASN1_OCTET_STRING_set(o, u8(bytes), static_cast<int>(bytes.size())) == 1, "OCTET STRING");
  push(seq, V_ASN1_OCTET_STRING, o);
}

// Copies by the stored length, so zero bytes inside the string survive.
std::string octets(const ASN1_STRING* s) {
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), static_cast<std::size_t>(ASN1_STRING_length(s)));
}

// The BIGNUM is allocated by OpenSSL and owned by the caller through BignumPtr. A missing
// parameter throws with its name.
crypto::BignumPtr bnParam(EVP_PKEY* key, const char* name) {
  BIGNUM* n = nullptr;
  check(EVP_PKEY_get_bn_param(key, name, &n) == 1, name);
  return crypto::BignumPtr(n);
}

// Sign and verify both attach this identity to the key context; the same id must be used on both
// sides for a signature to verify.
crypto::EvpPkeyCtxPtr withId(EVP_PKEY* key, std::string_view id) {
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr));
  check(ctx && EVP_PKEY_CTX_set1_id(ctx.get(), id.data(), static_cast<int>(id.size())) > 0, "SM2 identity");
  return ctx;
}

}  // namespace

// Returns the raw digest bytes, not hex, from OpenSSL's built-in EVP_sm3.
std::string sm3(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  check(EVP_Digest(data.data(), data.size(), md, &length, EVP_sm3(), nullptr) == 1, "EVP_sm3");
  return std::string(reinterpret_cast<const char*>(md), length);
}

// Runs one whole SM4 operation in the given mode, with PKCS#7 padding turned on or off by padding.
// An empty iv is passed as nullptr, since ECB takes none.
std::string sm4(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, std::string_view data,
                bool encrypt, bool padding) {
  crypto::EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  check(ctx && EVP_CipherInit_ex(ctx.get(), cipher, nullptr, u8(key), iv.empty() ? nullptr : u8(iv), encrypt) == 1,
        "SM4 init");
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
  // Two blocks of spare room cover the padding block that Final may add when encrypting.
  std::string out(data.size() + 32, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  int last = 0;
  check(EVP_CipherUpdate(ctx.get(), o, &written, u8(data), static_cast<int>(data.size())) == 1, "SM4 update");
  check(EVP_CipherFinal_ex(ctx.get(), o + written, &last) == 1, "SM4 final");
  // Keeps only what Update and Final wrote; for example, 17 bytes encrypted with padding give 16 +
  // 16 = 32.
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

// Generates a new random SM2 key on each call and pulls its public x, y and private d out as
// separate BIGNUMs.
Sm2Key sm2Key() {
  Sm2Key k;
  k.pkey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2"));
  check(k.pkey != nullptr, "SM2 key generation");
  k.x = bnParam(k.pkey.get(), OSSL_PKEY_PARAM_EC_PUB_X);
  k.y = bnParam(k.pkey.get(), OSSL_PKEY_PARAM_EC_PUB_Y);
  k.d = bnParam(k.pkey.get(), OSSL_PKEY_PARAM_PRIV_KEY);
  return k;
}

// The public point is the 0x04 byte followed by 32-byte x and y. With d null only the public half
// is imported, so the key can encrypt and verify but not decrypt or sign.
crypto::EvpPkeyPtr sm2KeyFrom(const BIGNUM* x, const BIGNUM* y, const BIGNUM* d) {
  const std::string point = "\x04" + bytes32(x) + bytes32(y);
  ParamBldPtr bld(OSSL_PARAM_BLD_new());
  check(bld && OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, "SM2", 0) == 1 &&
            OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) == 1 &&
            (d == nullptr || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, d) == 1),
        "SM2 key parameters");
  ParamPtr params(OSSL_PARAM_BLD_to_param(bld.get()));
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr));
  EVP_PKEY* key = nullptr;
  check(params && ctx && EVP_PKEY_fromdata_init(ctx.get()) == 1 &&
            EVP_PKEY_fromdata(ctx.get(), &key, d == nullptr ? EVP_PKEY_PUBLIC_KEY : EVP_PKEY_KEYPAIR, params.get()) == 1,
        "SM2 key from data");
  return crypto::EvpPkeyPtr(key);
}

std::string asn1FromRaw(std::string_view raw) {
  // Input shorter than 97 bytes, or not starting with 0x04, gives an empty string rather than a
  // throw.
  if (raw.size() < 97 || raw[0] != '\x04') return {};
  SequencePtr seq(sk_ASN1_TYPE_new_null());
  check(seq != nullptr, "sequence");
  // Bytes 1 to 32 hold x, 33 to 64 hold y, 65 to 96 hold the 32-byte field, and everything from 97
  // on is the last field, which may be empty.
  pushInteger(seq.get(), raw.substr(1, 32));
  pushInteger(seq.get(), raw.substr(33, 32));
  pushOctets(seq.get(), raw.substr(65, 32));
  pushOctets(seq.get(), raw.substr(97));
  unsigned char* der = nullptr;
  // With der null, i2d allocates the buffer; owned frees it after the copy below.
  const int length = i2d_ASN1_SEQUENCE_ANY(seq.get(), &der);
  check(length > 0, "DER of the cipher text");
  crypto::OpensslBytesPtr owned(der);
  return std::string(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
}

std::string rawFromAsn1(std::string_view der) {
  const unsigned char* p = u8(der);
  SequencePtr seq(d2i_ASN1_SEQUENCE_ANY(nullptr, &p, static_cast<long>(der.size())));
  // Anything other than a four-element sequence of INTEGER, INTEGER, OCTET STRING, OCTET STRING
  // yields an empty string.
  if (!seq || sk_ASN1_TYPE_num(seq.get()) != 4) return {};
  const ASN1_TYPE* parts[4];
  for (int i = 0; i < 4; ++i) parts[i] = sk_ASN1_TYPE_value(seq.get(), i);
  if (parts[0]->type != V_ASN1_INTEGER || parts[1]->type != V_ASN1_INTEGER || parts[2]->type != V_ASN1_OCTET_STRING ||
      parts[3]->type != V_ASN1_OCTET_STRING) {
    return {};
  }
  crypto::BignumPtr x(ASN1_INTEGER_to_BN(parts[0]->value.integer, nullptr));
  crypto::BignumPtr y(ASN1_INTEGER_to_BN(parts[1]->value.integer, nullptr));
  // bytes32 pads x and y back to 32 bytes, undoing the shortening from INTEGER encoding. It throws
  // if either is wider than 32 bytes.
  return "\x04" + bytes32(x.get()) + bytes32(y.get()) + octets(parts[2]->value.octet_string) +
         octets(parts[3]->value.octet_string);
}

// Failures return an empty string instead of throwing, so a caller can test that a ciphertext is
// refused.
std::string sm2Decrypt(EVP_PKEY* key, std::string_view raw) {
  const std::string der = asn1FromRaw(raw);
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr));
  std::size_t length = 0;
  // The call with a null output only asks for the largest plaintext size. The second call decrypts
  // and may report a smaller length, hence the resize.
  if (der.empty() || !ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_decrypt(ctx.get(), nullptr, &length, u8(der), der.size()) != 1) {
    return {};
  }
  std::string out(length, '\0');
  if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, u8(der), der.size()) != 1) {
    return {};
  }
  out.resize(length);
  return out;
}

// OpenSSL produces DER, which is turned back into the raw layout used by the code under test.
std::string sm2Encrypt(EVP_PKEY* key, std::string_view message) {
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr));
  std::size_t length = 0;
  check(ctx && EVP_PKEY_encrypt_init(ctx.get()) == 1 &&
            EVP_PKEY_encrypt(ctx.get(), nullptr, &length, u8(message), message.size()) == 1,
        "SM2 encryption set-up");
  std::string der(length, '\0');
  check(EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(der.data()), &length, u8(message),
                         message.size()) == 1,
        "SM2 encryption");
  der.resize(length);
  return rawFromAsn1(der);
}

std::string sm2Sign(EVP_PKEY* key, std::string_view id, std::string_view message) {
  // pctx is declared before mctx, so it is destroyed after it. EVP_MD_CTX_set_pkey_ctx does not
  // take ownership, and this order keeps the identity context alive while the digest context uses
  // it.
  crypto::EvpPkeyCtxPtr pctx = withId(key, id);
  crypto::EvpMdCtxPtr mctx(EVP_MD_CTX_new());
  check(mctx != nullptr, "digest context");
  EVP_MD_CTX_set_pkey_ctx(mctx.get(), pctx.get());
  std::size_t length = 0;
  // A sizing call comes first. The DER signature's real length can be shorter than that size, so
  // the buffer is cut to the length reported by the second call.
  check(EVP_DigestSignInit(mctx.get(), nullptr, EVP_sm3(), nullptr, key) == 1 &&
            EVP_DigestSign(mctx.get(), nullptr, &length, u8(message), message.size()) == 1,
        "SM2 signing set-up");
  std::string sig(length, '\0');
  check(EVP_DigestSign(mctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &length, u8(message),
                       message.size()) == 1,
        "SM2 signing");
  sig.resize(length);
  return sig;
}

bool sm2Verify(EVP_PKEY* key, std::string_view id, std::string_view message, std::string_view signature) {
  crypto::EvpPkeyCtxPtr pctx = withId(key, id);
  crypto::EvpMdCtxPtr mctx(EVP_MD_CTX_new());
  check(mctx != nullptr, "digest context");
  EVP_MD_CTX_set_pkey_ctx(mctx.get(), pctx.get());
  check(EVP_DigestVerifyInit(mctx.get(), nullptr, EVP_sm3(), nullptr, key) == 1, "SM2 verification set-up");
  // A signature that does not verify gives false; only set-up failures throw.
  return EVP_DigestVerify(mctx.get(), u8(signature), signature.size(), u8(message), message.size()) == 1;
}

std::string certificateDer(EVP_PKEY* subject) {
  // The issuer key is created on the first call and reused by every later call.
  static const crypto::EvpPkeyPtr issuer = reference::ecKey();
  crypto::X509Ptr cert(X509_new());
  check(cert != nullptr, "X509_new");
  X509_NAME* name = X509_get_subject_name(cert.get());
  // Version value 2 means X.509 v3, and the validity runs from now for 86400 seconds. The issuer
  // name is the subject's own, but the signature uses the separate issuer key.
  check(X509_set_version(cert.get(), 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 7) == 1 &&
            X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400) != nullptr &&
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, u8("sm2 test"), -1, -1, 0) == 1 &&
            X509_set_issuer_name(cert.get(), name) == 1 && X509_set_pubkey(cert.get(), subject) == 1 &&
            X509_sign(cert.get(), issuer.get(), EVP_sha256()) > 0,
        "certificate");
  unsigned char* der = nullptr;
  const int length = i2d_X509(cert.get(), &der);
  check(length > 0, "certificate DER");
  crypto::OpensslBytesPtr owned(der);
  return std::string(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
}

// Left-pads with zeros to exactly 32 bytes; for example, the number 1 becomes 31 zero bytes and
// then 0x01. A number too large for 32 bytes makes BN_bn2binpad fail, and check throws.
std::string bytes32(const BIGNUM* n) {
  std::string out(32, '\0');
  check(BN_bn2binpad(n, reinterpret_cast<unsigned char*>(out.data()), 32) == 32, "32-byte number");
  return out;
}

std::string upperHex(std::string_view bytes) {
  std::string out = reference::hexOf(bytes);
  // The cast to unsigned char keeps toupper defined for every byte value.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace smref
