/*
 * Checks the SM2 core against OpenSSL's own SM2 through the smref helpers: curve constants,
 * encryption and decryption, signing and verification, identity hashing, key checks and
 * generation, and the key derivation. The Sm2Core fixture converts an OpenSSL key pair into our
 * EC_KEY. Its encrypt helper sizes the output at message plus 97 bytes, and its decrypt helper
 * fills the buffer with A5 markers, so a refusal that left the buffer alone can be told apart from
 * one that wrote into it. Cipher texts are a 65-byte uncompressed point C1, a 32-byte check value
 * C3, then the encrypted message C2. The offset tables in these tests rely on that layout.
 */
#include "nationalcipher/sm2.h"

#include <gtest/gtest.h>
#include <openssl/obj_mac.h>

#include <string>
#include <vector>

#include "nationalcipher/m_sm3.h"
#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm2_lib.h"
#include "nationalcipher/sm2_signature_der.h"
#include "nationalcipher/sm_reference.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // EC_KEY and its accessors

namespace {

using namespace nationalcipher;

// Views a string's bytes as the span the SM2 calls take. The string must outlive the span.
std::span<const uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// An SM2 key pair made by OpenSSL, and the same pair as our key.
class Sm2Core : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = EC_KEY_from_BN(pair_.x.get(), pair_.y.get(), pair_.d.get());
    ASSERT_NE(key_, nullptr);
  }

  std::string encrypt(const std::string& message) {
    // C1 (65 bytes: 0x04, x1, y1) plus C3 (32 bytes) plus C2 (one byte per message byte) is
    // exactly 97 bytes more than the message.
    std::string out(message.size() + 97, '\0');
    const int n = EC_SM2_encrypt(key_.get(), bytes(message),
                                 {reinterpret_cast<uint8_t*>(out.data()), out.size()}, EVP_veil_sm3());
    // A return of 0 or less becomes an empty string; the empty-message check below relies on this.
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
  }

  // Our decryption into a buffer of `marker` bytes; "untouched" when it fails
  // and the buffer kept its marker.
  std::string decrypt(const std::string& cipher, EC_KEY* key = nullptr) {
    // The buffer is as long as the whole cipher text, more than any plaintext needs, so a refusal
    // here can only come from the cipher text or the key.
    std::string out(cipher.size(), '\xA5');
    const int n = EC_SM2_decrypt(key != nullptr ? key : key_.get(), bytes(cipher),
                                 {reinterpret_cast<uint8_t*>(out.data()), out.size()}, EVP_veil_sm3());
    // A refusal that wrote into the buffer reads differently from one that did not, so tests can
    // require refusals to leave output untouched.
    if (n <= 0) return out == std::string(cipher.size(), '\xA5') ? "untouched" : "written on failure";
    out.resize(static_cast<std::size_t>(n));
    return out;
  }

  // gtest builds a new fixture for each test, so every test gets a fresh key pair.
  smref::Sm2Key pair_ = smref::sm2Key();
  crypto::EcKeyPtr key_;
};

TEST(Sm2Curve, ConstantsAreTheRecommendedCurve) {
  crypto::EcGroupPtr group(EC_GROUP_new_by_curve_name(NID_sm2));
  crypto::BignumPtr p(BN_new()), a(BN_new()), b(BN_new()), gx(BN_new()), gy(BN_new());
  ASSERT_EQ(EC_GROUP_get_curve(group.get(), p.get(), a.get(), b.get(), nullptr), 1);
  ASSERT_EQ(EC_POINT_get_affine_coordinates(group.get(), EC_GROUP_get0_generator(group.get()), gx.get(), gy.get(),
                                            nullptr),
            1);
  // Copies a 32-byte constant into a string so it compares directly with bytes32 output.
  const auto constant = [](const unsigned char (&c)[32]) { return std::string(reinterpret_cast<const char*>(c), 32); };
  // Each constant must equal the matching value of OpenSSL's built-in SM2 curve, read through its
  // group.
  EXPECT_EQ(constant(EC_SM2_p), smref::bytes32(p.get()));
  EXPECT_EQ(constant(EC_SM2_a), smref::bytes32(a.get()));
  EXPECT_EQ(constant(EC_SM2_b), smref::bytes32(b.get()));
  EXPECT_EQ(constant(EC_SM2_n), smref::bytes32(EC_GROUP_get0_order(group.get())));
  EXPECT_EQ(constant(EC_SM2_Gx), smref::bytes32(gx.get()));
  EXPECT_EQ(constant(EC_SM2_Gy), smref::bytes32(gy.get()));
}

// Lengths around the 32-byte blocks of the key derivation.
TEST_F(Sm2Core, OpenSslDecryptsOurCipherText) {
  for (std::size_t length : {1, 31, 32, 33, 64, 100, 1000}) {
    SCOPED_TRACE(length);
    const std::string message = smref::randomBytes(length);
    const std::string cipher = encrypt(message);
    ASSERT_EQ(cipher.size(), length + 97);
    // 0x04 marks C1 as an uncompressed point.
    EXPECT_EQ(cipher[0], '\x04');
    EXPECT_EQ(smref::sm2Decrypt(pair_.pkey.get(), cipher), message);
    // Our own decryption must also read our cipher text, closing the loop.
    EXPECT_EQ(decrypt(cipher), message);
  }
}

TEST_F(Sm2Core, DecryptsOpenSslCipherText) {
  for (std::size_t length : {1, 32, 77}) {
    SCOPED_TRACE(length);
    const std::string message = smref::randomBytes(length);
    EXPECT_EQ(decrypt(smref::sm2Encrypt(pair_.pkey.get(), message)), message);
  }
}

TEST_F(Sm2Core, TwoEncryptionsDifferAndBothDecrypt) {
  const std::string first = encrypt("same text");
  const std::string second = encrypt("same text");
  // Equal messages give different cipher texts, so encryption is not deterministic; both must
  // still decrypt.
  EXPECT_NE(first, second);
  EXPECT_EQ(decrypt(first), "same text");
  EXPECT_EQ(decrypt(second), "same text");
}

TEST_F(Sm2Core, AlteredCipherTextIsRefusedWithoutOutput) {
  const std::string message = "secret text of some length";
  const std::string cipher = encrypt(message);
  const struct {
    const char* what;
    std::size_t offset;
  } cases[] = {
      {"point format byte", 0}, {"x1", 5},  {"y1", 40},  {"C3 first", 65},
      {"C3 last", 96},          {"C2 first", 97}, {"C2 last", cipher.size() - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string altered = cipher;
    // Flips the low bit of one byte in the format byte, in x1, in y1 and at each end of C3 and C2.
    // Every change must be caught before any plaintext is written.
    altered[c.offset] = static_cast<char>(altered[c.offset] ^ 0x01);
    EXPECT_EQ(decrypt(altered), "untouched");
  }
  EXPECT_EQ(decrypt(cipher.substr(0, cipher.size() - 1)), "untouched");  // truncated
  const smref::Sm2Key other = smref::sm2Key();
  const crypto::EcKeyPtr otherKey = EC_KEY_from_BN(other.x.get(), other.y.get(), other.d.get());
  EXPECT_EQ(decrypt(cipher, otherKey.get()), "untouched");  // wrong private key
}

TEST_F(Sm2Core, LengthsAndShortInputs) {
  for (std::size_t length : {0, 1, 1000}) {
    // An empty output span asks only for the length: message plus 97, even for an empty message.
    EXPECT_EQ(EC_SM2_encrypt(key_.get(), bytes(std::string(length, 'a')), {}, EVP_veil_sm3()),
              static_cast<int>(length + 97));
  }
  const std::string cipher = encrypt("four");
  // For decryption the length query answers the length of C2, here 4.
  EXPECT_EQ(EC_SM2_decrypt(key_.get(), bytes(cipher), {}, EVP_veil_sm3()), 4);
  for (std::size_t length : {0, 64, 96}) {
    SCOPED_TRACE(length);
    // 0, 64 or 96 bytes cannot hold C1 and C3 (97 bytes), so the length query answers 0.
    EXPECT_EQ(EC_SM2_decrypt(key_.get(), bytes(cipher.substr(0, length)), {}, EVP_veil_sm3()), 0);
  }
  EXPECT_EQ(decrypt(cipher.substr(0, 97)), "untouched");  // C1 and C3 alone: an empty C2 is refused
  EXPECT_EQ(encrypt(""), "");                              // an empty message has no key stream to test
}

TEST_F(Sm2Core, OutputBuffersTooSmallAreNotWritten) {
  const std::string message = "twelve bytes";
  // One byte short: 108 bytes where 12 + 97 = 109 are needed. The call returns 0 and writes
  // nothing.
  std::string out(message.size() + 96, '\xA5');
  EXPECT_EQ(EC_SM2_encrypt(key_.get(), bytes(message), {reinterpret_cast<uint8_t*>(out.data()), out.size()},
                           EVP_veil_sm3()),
            0);
  EXPECT_EQ(out, std::string(message.size() + 96, '\xA5'));

  const std::string cipher = encrypt(message);
  // 11 bytes for a 12-byte plaintext.
  std::string plain(message.size() - 1, '\xA5');
  EXPECT_EQ(EC_SM2_decrypt(key_.get(), bytes(cipher), {reinterpret_cast<uint8_t*>(plain.data()), plain.size()},
                           EVP_veil_sm3()),
            0);
  EXPECT_EQ(plain, std::string(message.size() - 1, '\xA5'));
}

TEST_F(Sm2Core, SignatureVerifiesWithOpenSslAndBack) {
  const std::string message = "message digest";
  EcSm2SigPtr sig(EC_SM2_SIG_new());
  // A null identity signs under the default identity, which the reference verifier names
  // kSm2DefaultId.
  ASSERT_EQ(EC_SM2_sign(key_.get(), nullptr, bytes(message), sig.get(), EVP_veil_sm3()), 1);
  const std::string derText = sm2test::signatureDer(sig.get());
  ASSERT_FALSE(derText.empty());
  EXPECT_TRUE(smref::sm2Verify(pair_.pkey.get(), kSm2DefaultId, message, derText));
  EXPECT_FALSE(smref::sm2Verify(pair_.pkey.get(), kSm2DefaultId, "other message", derText));

  const std::string theirs = smref::sm2Sign(pair_.pkey.get(), "ALICE123@YAHOO.COM", message);
  const auto* p = reinterpret_cast<const unsigned char*>(theirs.data());
  // OpenSSL's DER signature decodes into our record with d2i_EC_SM2_SIG. It verifies only under
  // the identity it was signed with; the default identity gives 0.
  EcSm2SigPtr decoded(d2i_EC_SM2_SIG(nullptr, &p, static_cast<long>(theirs.size())));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(EC_SM2_verify(key_.get(), "ALICE123@YAHOO.COM", bytes(message), decoded.get(), EVP_veil_sm3()), 1);
  EXPECT_EQ(EC_SM2_verify(key_.get(), nullptr, bytes(message), decoded.get(), EVP_veil_sm3()), 0);
}

TEST_F(Sm2Core, VerificationRefusesChangedInputsAndOutOfRangeValues) {
  const std::string message = "signed text";
  EcSm2SigPtr sig(EC_SM2_SIG_new());
  ASSERT_EQ(EC_SM2_sign(key_.get(), "id one", bytes(message), sig.get(), EVP_veil_sm3()), 1);
  EXPECT_EQ(EC_SM2_verify(key_.get(), "id one", bytes(message), sig.get(), EVP_veil_sm3()), 1);
  EXPECT_EQ(EC_SM2_verify(key_.get(), "id two", bytes(message), sig.get(), EVP_veil_sm3()), 0);
  EXPECT_EQ(EC_SM2_verify(key_.get(), "id one", bytes("signed texT"), sig.get(), EVP_veil_sm3()), 0);
  // A missing signature is an error, -1, not a failed check, 0.
  EXPECT_EQ(EC_SM2_verify(key_.get(), "id one", bytes(message), nullptr, EVP_veil_sm3()), -1);

  crypto::BignumPtr n(BN_bin2bn(EC_SM2_n, 32, nullptr));
  // Sets r, then s, to n, 1 and 0 in turn and restores it afterwards. n and 0 lie outside [1, n -
  // 1]; 1 is in range but does not satisfy the signature.
  for (BIGNUM* field : {sig->r, sig->s}) {
    crypto::BignumPtr kept(BN_dup(field));
    for (const BIGNUM* value : {static_cast<const BIGNUM*>(n.get()), BN_value_one()}) {
      ASSERT_NE(BN_copy(field, value), nullptr);
      EXPECT_EQ(EC_SM2_verify(key_.get(), "id one", bytes(message), sig.get(), EVP_veil_sm3()), 0);
    }
    BN_zero(field);
    EXPECT_EQ(EC_SM2_verify(key_.get(), "id one", bytes(message), sig.get(), EVP_veil_sm3()), 0);
    ASSERT_NE(BN_copy(field, kept.get()), nullptr);
  }
  // The restored signature verifies again, so each refusal came from the changed field alone.
  EXPECT_EQ(EC_SM2_verify(key_.get(), "id one", bytes(message), sig.get(), EVP_veil_sm3()), 1);
}

TEST_F(Sm2Core, IdentityValue) {
  const std::string message = "m";
  crypto::BignumPtr none = EC_SM2_HashIdMessage(key_.get(), nullptr, bytes(message), EVP_veil_sm3());
  crypto::BignumPtr standard = EC_SM2_HashIdMessage(key_.get(), "1234567812345678", bytes(message), EVP_veil_sm3());
  crypto::BignumPtr other = EC_SM2_HashIdMessage(key_.get(), "1234567812345679", bytes(message), EVP_veil_sm3());
  ASSERT_TRUE(none && standard && other);
  // A null identity hashes the same as 1234567812345678, so that string is the default.
  EXPECT_EQ(BN_cmp(none.get(), standard.get()), 0);
  EXPECT_NE(BN_cmp(none.get(), other.get()), 0);

  // ENTL holds the identity's bit length in two bytes: 8191 bytes fit, 8192 do not.
  EXPECT_NE(EC_SM2_HashIdMessage(key_.get(), std::string(8191, 'i').c_str(), bytes(message), EVP_veil_sm3()), nullptr);
  // 8191 bytes make 65528 bits, which fit below 65536; 8192 bytes make exactly 65536 bits.
  EXPECT_EQ(EC_SM2_HashIdMessage(key_.get(), std::string(8192, 'i').c_str(), bytes(message), EVP_veil_sm3()), nullptr);
}

// Private scalars outside the standard's range [1, n - 2] taken modulo n do
// not sign: 0 and n, whose signature would be s = k, and n - 1 and 2n - 1,
// where 1 + d has no inverse.
TEST_F(Sm2Core, SigningRefusesPrivateScalarsOutsideTheStandardRange) {
  const crypto::BignumPtr n(BN_bin2bn(EC_SM2_n, 32, nullptr));
  const crypto::BignumPtr zero(BN_new()), nMinusOne(BN_dup(n.get())), twoNMinusOne(BN_dup(n.get()));
  ASSERT_TRUE(n && zero && nMinusOne && twoNMinusOne);
  BN_zero(zero.get());
  ASSERT_EQ(BN_sub_word(nMinusOne.get(), 1), 1);
  // n shifted left once, minus 1, gives 2n - 1.
  ASSERT_EQ(BN_lshift1(twoNMinusOne.get(), twoNMinusOne.get()), 1);
  ASSERT_EQ(BN_sub_word(twoNMinusOne.get(), 1), 1);
  const struct {
    const char* what;
    const BIGNUM* d;
  } cases[] = {{"0", zero.get()}, {"n", n.get()}, {"n - 1", nMinusOne.get()}, {"2n - 1", twoNMinusOne.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the private scalar is swapped; the public point stays pair_'s. Signing must refuse
    // before it writes r or s.
    ASSERT_EQ(EC_KEY_set_private_key(key_.get(), c.d), 1);
    EcSm2SigPtr sig(EC_SM2_SIG_new());
    EXPECT_EQ(EC_SM2_sign(key_.get(), nullptr, bytes("m"), sig.get(), EVP_veil_sm3()), 0);
    EXPECT_TRUE(BN_is_zero(sig->r) && BN_is_zero(sig->s));  // nothing stored
  }
}

// Private scalars at the edges of the inversion of 1 + d: the smallest ones,
// sparse powers of two, the largest in the standard's range, and one above the
// order (taken modulo n, as keys from coordinates take d unchecked). Each key's
// signature verifies with OpenSSL under Q = [d mod n]G.
TEST(Sm2Signing, EdgePrivateScalarsSignForOpenSsl) {
  const crypto::EcGroupPtr group(EC_GROUP_new_by_curve_name(NID_sm2));
  ASSERT_NE(group, nullptr);
  const struct {
    const char* what;
    const char* dHex;
  } cases[] = {
      {"1", "1"},
      {"2", "2"},
      {"2^128", "100000000000000000000000000000000"},
      {"2^255", "8000000000000000000000000000000000000000000000000000000000000000"},
      {"n - 2", "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54121"},
      {"n + 1", "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54124"},
  };
  const std::string message = "message digest";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BIGNUM* parsed = nullptr;
    ASSERT_GT(BN_hex2bn(&parsed, c.dHex), 0);
    const crypto::BignumPtr d(parsed);
    const crypto::BignumPtr reduced(BN_new());
    const crypto::BnCtxPtr ctx(BN_CTX_new());
    const crypto::EcPointPtr Q(EC_POINT_new(group.get()));
    const crypto::BignumPtr x(BN_new()), y(BN_new());
    // EC_KEY_from_BN keeps d as given, so the public point comes from d mod n. For n + 1 that is
    // [1]G, the generator.
    ASSERT_EQ(BN_nnmod(reduced.get(), d.get(), EC_GROUP_get0_order(group.get()), ctx.get()), 1);
    ASSERT_EQ(EC_POINT_mul(group.get(), Q.get(), reduced.get(), nullptr, nullptr, ctx.get()), 1);
    ASSERT_EQ(EC_POINT_get_affine_coordinates(group.get(), Q.get(), x.get(), y.get(), ctx.get()), 1);
    const crypto::EcKeyPtr key = EC_KEY_from_BN(x.get(), y.get(), d.get());
    ASSERT_NE(key, nullptr);

    EcSm2SigPtr sig(EC_SM2_SIG_new());
    ASSERT_EQ(EC_SM2_sign(key.get(), nullptr, bytes(message), sig.get(), EVP_veil_sm3()), 1);
    const std::string der = sm2test::signatureDer(sig.get());
    ASSERT_FALSE(der.empty());
    const crypto::EvpPkeyPtr theirs = smref::sm2KeyFrom(x.get(), y.get(), nullptr);
    // The signature was made with a null identity, so OpenSSL checks it under kSm2DefaultId.
    EXPECT_TRUE(smref::sm2Verify(theirs.get(), kSm2DefaultId, message, der));
    EXPECT_EQ(EC_SM2_verify(key.get(), nullptr, bytes(message), sig.get(), EVP_veil_sm3()), 1);
  }
}

TEST(Sm2Keys, CheckKeyAcceptsCurvePointsOnly) {
  smref::Sm2Key pair = smref::sm2Key();
  // EC_KEY_SM2_init(nullptr) gives a key on the SM2 group with no points set yet.
  crypto::EcKeyPtr key(EC_KEY_SM2_init(nullptr));
  ASSERT_NE(key, nullptr);
  const EC_GROUP* group = EC_KEY_get0_group(key.get());
  crypto::EcPointPtr point(EC_POINT_new(group));

  ASSERT_EQ(EC_POINT_set_affine_coordinates(group, point.get(), pair.x.get(), pair.y.get(), nullptr), 1);
  ASSERT_EQ(EC_KEY_set_public_key(key.get(), point.get()), 1);
  EXPECT_EQ(EC_SM2_check_key(key.get()), 1);

  ASSERT_EQ(EC_POINT_set_to_infinity(group, point.get()), 1);
  ASSERT_EQ(EC_KEY_set_public_key(key.get(), point.get()), 1);
  // The point at infinity passes EC_KEY_set_public_key but fails EC_SM2_check_key.
  EXPECT_EQ(EC_SM2_check_key(key.get()), 0);

  crypto::EcKeyPtr empty(EC_KEY_SM2_init(nullptr));
  EXPECT_EQ(EC_SM2_check_key(empty.get()), 0);  // no public point at all
}

TEST(Sm2Keys, GeneratedKeyWorksWithOpenSsl) {
  crypto::EcKeyPtr key(EC_KEY_SM2_init(nullptr));
  ASSERT_EQ(EC_SM2_generate_key(key.get()), 1);
  EXPECT_EQ(EC_SM2_check_key(key.get()), 1);
  EXPECT_EQ(EC_SM2_generate_key(key.get()), 0);  // holds a key already

  crypto::BignumPtr x(BN_new()), y(BN_new());
  ASSERT_EQ(EC_POINT_get_affine_coordinates(EC_KEY_get0_group(key.get()), EC_KEY_get0_public_key(key.get()), x.get(),
                                            y.get(), nullptr),
            1);
  crypto::EvpPkeyPtr theirs = smref::sm2KeyFrom(x.get(), y.get(), EC_KEY_get0_private_key(key.get()));
  // "abc" needs 3 + 97 = 100 bytes.
  std::string cipher(100, '\0');
  ASSERT_EQ(EC_SM2_encrypt(key.get(), bytes("abc"), {reinterpret_cast<uint8_t*>(cipher.data()), cipher.size()},
                           EVP_veil_sm3()),
            100);
  EXPECT_EQ(smref::sm2Decrypt(theirs.get(), cipher), "abc");  // OpenSSL's [d]G equals our Q
}

TEST(Sm2Keys, DuplicatedKeyOutlivesTheOriginal) {
  smref::Sm2Key pair = smref::sm2Key();
  crypto::EcKeyPtr key = EC_KEY_from_BN(pair.x.get(), pair.y.get(), pair.d.get());
  crypto::EcKeyPtr copy(EC_KEY_dup(key.get()));
  ASSERT_NE(copy, nullptr);
  // Every key finds the one curve's data, which no key owns.
  EXPECT_NE(ec_sm2_check(copy.get()), nullptr);
  EXPECT_EQ(ec_sm2_check(copy.get()), ec_sm2_check(key.get()));
  EXPECT_EQ(ec_sm2_check(nullptr), nullptr);
  // Freeing the original must leave the data that the copy still finds.
  key.reset();
  // "four" needs 4 + 97 = 101 bytes.
  std::string cipher(101, '\0');
  ASSERT_EQ(EC_SM2_encrypt(copy.get(), bytes("four"), {reinterpret_cast<uint8_t*>(cipher.data()), cipher.size()},
                           EVP_veil_sm3()),
            101);
  EXPECT_EQ(smref::sm2Decrypt(pair.pkey.get(), cipher), "four");
}

// The key derivation against its definition computed with OpenSSL's SM3.
TEST(Sm2Kdf, MatchesDefinitionAndTruncates) {
  const std::string z = smref::randomBytes(64);
  std::string stream;
  // The stream is built by definition: SM3 of Z followed by a 32-bit big-endian counter that
  // starts at 1. Four 32-byte blocks give 128 bytes.
  for (uint32_t ct = 1; ct <= 4; ++ct) {
    const char counter[4] = {0, 0, 0, static_cast<char>(ct)};
    stream += smref::sm3(z + std::string(counter, 4));
  }
  for (std::size_t klen : {0, 1, 31, 32, 33, 64, 100, 128}) {
    SCOPED_TRACE(klen);
    std::string out(klen, '\0');
    ASSERT_EQ(KDF(bytes(z), {reinterpret_cast<uint8_t*>(out.data()), out.size()}, EVP_veil_sm3()), 1);
    // Each length must be a prefix of the same stream. 33 bytes take the whole first block and one
    // byte of the second; 0 writes nothing and still returns 1.
    EXPECT_EQ(out, stream.substr(0, klen));
  }
}

TEST(Sm2Kdf, NumbersAreWrittenRightAligned) {
  crypto::BignumPtr n(BN_new());
  // 0x0102 takes two bytes, 01 and 02.
  ASSERT_EQ(BN_set_word(n.get(), 0x0102), 1);
  uint8_t wide[4] = {9, 9, 9, 9};
  EXPECT_EQ(Md_bn2bin(n.get(), wide), 2);
  // Right aligned: the two value bytes end the 4-byte buffer, with zeros in front.
  EXPECT_EQ(std::vector<uint8_t>(wide, wide + 4), (std::vector<uint8_t>{0, 0, 1, 2}));
  uint8_t narrow[1] = {9};
  EXPECT_EQ(Md_bn2bin(n.get(), narrow), 2);  // too wide: the count, and zeros
  // The single byte of the narrow buffer is zeroed rather than given part of the value.
  EXPECT_EQ(narrow[0], 0);
}

}  // namespace
