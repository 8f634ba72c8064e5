/*
 * Checks the layer that connects SM2 keys to OpenSSL's EVP interface. EC_KEY_from_BN and
 * EC_KEY_from_X509 build keys from coordinates or certificates. EVP_PKEY_SM2_init wraps a key in a
 * container whose contexts run encryption, decryption, signing and verification through the SM2
 * method, and engine_sm2 and ENGINE_load_sm2 offer that method as an engine. Results are compared
 * with OpenSSL's own SM2 through the smref helpers. The Sm2Method fixture holds one OpenSSL-made
 * pair and builds public-only or full containers from it. Its sign and verify helpers wrap the EVP
 * calls, so tests can inspect result codes and reported lengths as well as bytes.
 */
#include <gtest/gtest.h>
#include <openssl/engine.h>
#include <openssl/err.h>

#include <string>

#include "crypto/openssl_reference.h"
#include "nationalcipher/m_sm3.h"
#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm2.h"
#include "nationalcipher/sm2_engine.h"
#include "nationalcipher/sm2_lib.h"
#include "nationalcipher/sm2_pmeth.h"
#include "nationalcipher/sm2_x509.h"
#include "nationalcipher/sm_reference.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // EC_KEY and engine accessors

namespace {

using namespace nationalcipher;

// Views a string's bytes as the unsigned char pointer the OpenSSL calls take. The string must
// outlive the pointer.
const unsigned char* u8(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The public point of `key` as x || y, 64 bytes.
std::string coordinates(const EC_KEY* key) {
  crypto::BignumPtr x(BN_new()), y(BN_new());
  if (EC_POINT_get_affine_coordinates(EC_KEY_get0_group(key), EC_KEY_get0_public_key(key), x.get(), y.get(),
                                      nullptr) != 1) {
    // A marker that can never equal a 64-byte coordinate pair, so a failed read makes any
    // comparison fail.
    return "none";
  }
  // bytes32 pads each coordinate to 32 bytes, so leading zero bytes keep both halves the same
  // width.
  return smref::bytes32(x.get()) + smref::bytes32(y.get());
}

// The container must take the key over: the test expects a non-null container and a null `key`
// afterwards.
crypto::EvpPkeyPtr container(crypto::EcKeyPtr key) {
  crypto::EvpPkeyPtr pkey = EVP_PKEY_SM2_init(key);
  EXPECT_NE(pkey, nullptr);
  EXPECT_EQ(key, nullptr);  // the container owns it now
  return pkey;
}

// An SM2 key pair made by OpenSSL; containers of its public half and of the pair.
class Sm2Method : public ::testing::Test {
 protected:
  // Both containers come from pair_'s coordinates, so they share one public point. Only keyPair
  // also carries d, which decryption and signing need.
  crypto::EvpPkeyPtr publicOnly() { return container(EC_KEY_from_BN(pair_.x.get(), pair_.y.get(), nullptr)); }
  crypto::EvpPkeyPtr keyPair() { return container(EC_KEY_from_BN(pair_.x.get(), pair_.y.get(), pair_.d.get())); }

  // EVP_PKEY_sign through the SM2 method into a buffer of `size` bytes; the
  // result code and *siglen are kept.
  std::string sign(EVP_PKEY* pkey, const std::string& message, std::size_t size, int* result = nullptr,
                   std::size_t* reported = nullptr, const char* id = nullptr) {
    crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey, nullptr));
    // A missing context or a refused init comes back as a marker string instead of a signature.
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1) return "no context";
    // Without `id` the context keeps its default identity, which the reference verifier names
    // kSm2DefaultId.
    if (id != nullptr) EVP_PKEY_CTX_set_id(ctx.get(), id);
    std::string sig(size, '\0');
    std::size_t length = size;
    // A size of 0 passes a null buffer, the EVP way of asking only for the length. Otherwise
    // `length` starts at the buffer size, so the method can refuse a buffer that is too small.
    const int r = EVP_PKEY_sign(ctx.get(), size == 0 ? nullptr : reinterpret_cast<unsigned char*>(sig.data()), &length,
                                u8(message), message.size());
    if (result != nullptr) *result = r;
    if (reported != nullptr) *reported = length;
    // On failure the string is empty, and callers read the outcome from `result` and `reported`.
    sig.resize(r == 1 ? length : 0);
    return sig;
  }

  int verify(EVP_PKEY* pkey, const std::string& message, const std::string& sig) {
    crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey, nullptr));
    // -100 is none of the codes EVP_PKEY_verify gives in these tests (1, 0, -1), so a setup
    // failure is never read as a verdict.
    if (!ctx || EVP_PKEY_verify_init(ctx.get()) != 1) return -100;
    return EVP_PKEY_verify(ctx.get(), u8(sig), sig.size(), u8(message), message.size());
  }

  // gtest builds a new fixture for each test, so every test gets a fresh key pair.
  smref::Sm2Key pair_ = smref::sm2Key();
};

TEST(Sm2Lib, KeyFromCoordinates) {
  smref::Sm2Key pair = smref::sm2Key();
  crypto::EcKeyPtr key = EC_KEY_from_BN(pair.x.get(), pair.y.get(), nullptr);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(EC_KEY_get0_private_key(key.get()), nullptr);
  EXPECT_EQ(EC_KEY_is_sm2(key.get()), 1);
  // The key must hold exactly the given point, with no private scalar and with the SM2 curve
  // recognised.
  EXPECT_EQ(coordinates(key.get()), smref::bytes32(pair.x.get()) + smref::bytes32(pair.y.get()));

  // EC_SM2_p holds the field prime as 32 big-endian bytes. x + p is the same field element, so the
  // key made from it must reduce to the same point.
  crypto::BignumPtr p(BN_bin2bn(EC_SM2_p, 32, nullptr));
  crypto::BignumPtr xPlusP(BN_new());
  ASSERT_EQ(BN_add(xPlusP.get(), pair.x.get(), p.get()), 1);
  crypto::EcKeyPtr reduced = EC_KEY_from_BN(xPlusP.get(), pair.y.get(), nullptr);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(coordinates(reduced.get()), coordinates(key.get()));

  crypto::BignumPtr yPlusOne(BN_dup(pair.y.get()));
  ASSERT_EQ(BN_add_word(yPlusOne.get(), 1), 1);
  // y + 1 moves the point off the curve, and a missing y cannot form a point; both give no key.
  EXPECT_EQ(EC_KEY_from_BN(pair.x.get(), yPlusOne.get(), nullptr), nullptr);  // off the curve
  EXPECT_EQ(EC_KEY_from_BN(pair.x.get(), nullptr, nullptr), nullptr);

  crypto::EcKeyPtr withScalar = EC_KEY_from_BN(pair.x.get(), pair.y.get(), pair.d.get());
  ASSERT_NE(withScalar, nullptr);
  // A third argument stores the private scalar exactly as given.
  EXPECT_EQ(BN_cmp(EC_KEY_get0_private_key(withScalar.get()), pair.d.get()), 0);

  // A key on another curve is not taken for SM2.
  crypto::EcKeyPtr plain(EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
  EXPECT_EQ(EC_KEY_is_sm2(plain.get()), 0);
}

TEST(Sm2Lib, KeyFromCertificate) {
  smref::Sm2Key pair = smref::sm2Key();
  const std::string der = smref::certificateDer(pair.pkey.get());
  const unsigned char* p = u8(der);
  crypto::X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_NE(cert, nullptr);
  crypto::EcKeyPtr key = EC_KEY_from_X509(cert.get());
  ASSERT_NE(key, nullptr);
  // The certificate's public key must come back as the same coordinates OpenSSL generated.
  EXPECT_EQ(coordinates(key.get()), smref::bytes32(pair.x.get()) + smref::bytes32(pair.y.get()));

  // Keys that are not uncompressed SM2 points: a P-256 point (65 bytes, off
  // the SM2 curve) and an Ed25519 key (a 32-byte bit string, not read past).
  const crypto::EvpPkeyPtr p256 = reference::ecKey();
  const crypto::EvpPkeyPtr ed25519(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  for (EVP_PKEY* other : {p256.get(), ed25519.get()}) {
    const std::string otherDer = smref::certificateDer(other);
    const unsigned char* q = u8(otherDer);
    crypto::X509Ptr otherCert(d2i_X509(nullptr, &q, static_cast<long>(otherDer.size())));
    ASSERT_NE(otherCert, nullptr);
    EXPECT_EQ(EC_KEY_from_X509(otherCert.get()), nullptr);
  }
  // A null certificate gives no key instead of failing in the call.
  EXPECT_EQ(EC_KEY_from_X509(nullptr), nullptr);
}

TEST_F(Sm2Method, EncryptThroughKeyContext) {
  crypto::EvpPkeyPtr pkey = publicOnly();
  // The container reports the generic EC type, while its operations still produce SM2 cipher text
  // that OpenSSL's SM2 decryption reads.
  EXPECT_EQ(EVP_PKEY_get_base_id(pkey.get()), EVP_PKEY_EC);
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(EVP_PKEY_encrypt_init(ctx.get()), 1);
  const std::string message = "typed text";
  std::size_t length = 0;
  // A null output buffer asks only for the length, which includes the 97 bytes of overhead.
  ASSERT_EQ(EVP_PKEY_encrypt(ctx.get(), nullptr, &length, u8(message), message.size()), 1);
  EXPECT_EQ(length, message.size() + 97);

  // The buffer is far larger than needed, and `length` comes back as the number of bytes written.
  std::string cipher(2048, '\0');
  length = cipher.size();
  ASSERT_EQ(EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &length, u8(message),
                             message.size()),
            1);
  ASSERT_EQ(length, message.size() + 97);
  cipher.resize(length);
  EXPECT_EQ(smref::sm2Decrypt(pair_.pkey.get(), cipher), message);
}

// Each container's engine owns the method its contexts use, so freeing one
// container leaves the contexts of another working.
TEST_F(Sm2Method, ContextOutlivesOtherContainersAndItsOwn) {
  crypto::EvpPkeyPtr first = publicOnly();
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(first.get(), nullptr));
  ASSERT_NE(ctx, nullptr);
  {
    // A second container, and a context on it, are made and freed inside this scope; ctx must keep
    // working afterwards.
    crypto::EvpPkeyPtr second = publicOnly();
    crypto::EvpPkeyCtxPtr other(EVP_PKEY_CTX_new(second.get(), nullptr));
    ASSERT_NE(other, nullptr);
  }
  first.reset();  // the context holds the container and its engine
  ASSERT_EQ(EVP_PKEY_encrypt_init(ctx.get()), 1);
  std::size_t length = 0;
  EXPECT_EQ(EVP_PKEY_encrypt(ctx.get(), nullptr, &length, u8("abc"), 3), 1);
  // 3 message bytes plus 97 bytes of overhead.
  EXPECT_EQ(length, 100u);
}

TEST_F(Sm2Method, SmallOutputBufferIsRefusedWithTheNeededLength) {
  crypto::EvpPkeyPtr pkey = keyPair();
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  ASSERT_EQ(EVP_PKEY_encrypt_init(ctx.get()), 1);
  const std::string message = "typed text";
  std::string out(message.size() + 97, '\xA5');
  // One byte short of what encryption needs. The call must refuse, report the needed length and
  // leave the A5 marker bytes unchanged.
  std::size_t length = message.size() + 96;
  EXPECT_EQ(EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, u8(message),
                             message.size()),
            0);
  EXPECT_EQ(length, message.size() + 97);
  EXPECT_EQ(out, std::string(message.size() + 97, '\xA5'));

  const std::string cipher = smref::sm2Encrypt(pair_.pkey.get(), message);
  crypto::EvpPkeyCtxPtr dctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  ASSERT_EQ(EVP_PKEY_decrypt_init(dctx.get()), 1);
  // The method takes `length` as its capacity, not the size of `out`, so decryption sees one byte
  // fewer than the plaintext.
  length = message.size() - 1;
  EXPECT_EQ(EVP_PKEY_decrypt(dctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, u8(cipher),
                             cipher.size()),
            0);
  EXPECT_EQ(length, message.size());
  EXPECT_EQ(out, std::string(message.size() + 97, '\xA5'));
}

TEST_F(Sm2Method, DecryptThroughKeyContext) {
  crypto::EvpPkeyPtr pub = publicOnly();
  crypto::EvpPkeyCtxPtr refused(EVP_PKEY_CTX_new(pub.get(), nullptr));
  EXPECT_LE(EVP_PKEY_decrypt_init(refused.get()), 0);  // no private scalar
  EXPECT_LE(EVP_PKEY_sign_init(refused.get()), 0);

  const std::string message = "typed text";
  const std::string cipher = smref::sm2Encrypt(pair_.pkey.get(), message);
  const smref::Sm2Key other = smref::sm2Key();
  struct Case {
    const char* what;
    crypto::EvpPkeyPtr pkey;
    std::string expected;
  } cases[] = {
      {"matching key", keyPair(), message},
      {"wrong key", container(EC_KEY_from_BN(other.x.get(), other.y.get(), other.d.get())), ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(c.pkey.get(), nullptr));
    ASSERT_EQ(EVP_PKEY_decrypt_init(ctx.get()), 1);
    std::size_t length = 0;
    // The length query succeeds for both keys and answers the message length, so it does not
    // depend on the private key matching.
    ASSERT_EQ(EVP_PKEY_decrypt(ctx.get(), nullptr, &length, u8(cipher), cipher.size()), 1);
    EXPECT_EQ(length, message.size());
    std::string out(length, '\0');
    ASSERT_EQ(EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, u8(cipher),
                               cipher.size()),
              1);  // a failed decryption answers 1 with no output
    // For the wrong key `length` comes back 0, so the string becomes empty.
    out.resize(length);
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(Sm2Method, InvalidPublicPointIsRefusedAtInit) {
  // An SM2 key with the group set and no points. Its public point is then set to infinity, a point
  // every init that uses it must refuse.
  crypto::EcKeyPtr key(EC_KEY_SM2_init(nullptr));
  crypto::EcPointPtr infinity(EC_POINT_new(EC_KEY_get0_group(key.get())));
  ASSERT_EQ(EC_POINT_set_to_infinity(EC_KEY_get0_group(key.get()), infinity.get()), 1);
  ASSERT_EQ(EC_KEY_set_public_key(key.get(), infinity.get()), 1);
  crypto::EvpPkeyPtr pkey = container(std::move(key));
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  ASSERT_NE(ctx, nullptr);
  // Encryption and verification both depend on the public point, so both inits fail.
  EXPECT_LE(EVP_PKEY_encrypt_init(ctx.get()), 0);
  EXPECT_LE(EVP_PKEY_verify_init(ctx.get()), 0);
}

TEST_F(Sm2Method, SignAndVerify) {
  crypto::EvpPkeyPtr pkey = keyPair();
  int result = 0;
  std::size_t reported = 0;
  sign(pkey.get(), "m", 0, &result, &reported);
  EXPECT_EQ(result, 1);  // length query with no buffer: the longest DER form
  EXPECT_EQ(reported, 72u);

  const std::string message = "message to sign";
  // 72 bytes cover any signature, by the length query above. The DER length depends on the leading
  // bits of r and s, so the size is only bounded.
  const std::string sig = sign(pkey.get(), message, 72);
  ASSERT_GE(sig.size(), 8u);
  ASSERT_LE(sig.size(), 72u);
  EXPECT_TRUE(smref::sm2Verify(pair_.pkey.get(), kSm2DefaultId, message, sig));
  EXPECT_EQ(verify(pkey.get(), message, sig), 1);
  EXPECT_EQ(verify(pkey.get(), "another message", sig), 0);
  // Bytes after a complete DER signature leave the verdict unchanged, while a malformed encoding
  // gives -1 instead of 0.
  EXPECT_EQ(verify(pkey.get(), message, sig + "trailing"), 1);
  EXPECT_EQ(verify(pkey.get(), message, "\x30\x03garbage"), -1);
  // A public-only container verifies what the full pair signed.
  EXPECT_EQ(verify(publicOnly().get(), message, sig), 1);

  sign(pkey.get(), message, 8, &result, &reported);
  EXPECT_EQ(result, 0);  // buffer too small: the DER length comes back
  EXPECT_GT(reported, 8u);
  EXPECT_LE(reported, 72u);
}

TEST_F(Sm2Method, IdentityOfTheContextChangesSignatures) {
  crypto::EvpPkeyPtr pkey = keyPair();
  const std::string message = "message to sign";
  const std::string sig = sign(pkey.get(), message, 72, nullptr, nullptr, "ALICE123@YAHOO.COM");
  ASSERT_FALSE(sig.empty());
  // The context's own verify uses the default identity, so a signature made under another identity
  // fails there; the reference verifier given that identity accepts it.
  EXPECT_EQ(verify(pkey.get(), message, sig), 0);
  EXPECT_TRUE(smref::sm2Verify(pair_.pkey.get(), "ALICE123@YAHOO.COM", message, sig));
}

TEST_F(Sm2Method, ContextRefusesControlAndCopy) {
  crypto::EvpPkeyPtr pkey = publicOnly();
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  ASSERT_EQ(EVP_PKEY_encrypt_init(ctx.get()), 1);
  // Setting the digest through the control call is refused, and the context cannot be duplicated.
  EXPECT_LE(EVP_PKEY_CTX_ctrl(ctx.get(), -1, -1, EVP_PKEY_CTRL_MD, 0, const_cast<EVP_MD*>(EVP_sm3())), 0);
  EXPECT_EQ(crypto::EvpPkeyCtxPtr(EVP_PKEY_CTX_dup(ctx.get())), nullptr);
}

TEST(Sm2Engine, Properties) {
  crypto::EnginePtr e = engine_sm2();
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(ENGINE_get_id(e.get()), "sm2");
  EXPECT_STREQ(ENGINE_get_name(e.get()), "sm2 support");

  const int* nids = nullptr;
  // With a null method pointer, pkey_meths reports its list of ids through `nids` and returns 1.
  EXPECT_EQ(pkey_meths(e.get(), nullptr, &nids, 0), 1);
  ASSERT_NE(nids, nullptr);
  EXPECT_EQ(nids[0], 408);
  EVP_PKEY_METHOD* method = nullptr;
  // Asked for EC it hands out the SM2 method. Asked for RSA it still returns 1, but sets the
  // method to null.
  EXPECT_EQ(pkey_meths(e.get(), &method, nullptr, EVP_PKEY_EC), 1);
  EXPECT_NE(method, nullptr);
  EXPECT_EQ(pkey_meths(e.get(), &method, nullptr, EVP_PKEY_RSA), 1);
  EXPECT_EQ(method, nullptr);
}

// Loading puts one engine on OpenSSL's process-wide list, however often it
// runs; the test takes it off again, so that the list is as it was for the
// tests that follow and for a repetition.
TEST(Sm2Engine, LoadRegistersItOnce) {
  // Starts from a list with no "sm2" engine, so the checks below can see exactly one entry appear
  // and then go.
  ASSERT_EQ(crypto::EnginePtr(ENGINE_by_id("sm2")), nullptr);
  ENGINE_load_sm2();
  ENGINE_load_sm2();  // finds the id taken: the new engine is not added
  crypto::EnginePtr loaded(ENGINE_by_id("sm2"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(ENGINE_remove(loaded.get()), 1);
  EXPECT_EQ(crypto::EnginePtr(ENGINE_by_id("sm2")), nullptr);
  ERR_clear_error();  // the failed look-ups queue errors
}

}  // namespace
