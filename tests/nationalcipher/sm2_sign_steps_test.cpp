#include "nationalcipher/sm2_sign_steps.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/obj_mac.h>

#include <string>

#include "nationalcipher/m_sm3.h"
#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm2_lib.h"
#include "nationalcipher/sm2_signature_der.h"
#include "nationalcipher/sm_reference.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // EC_KEY and its accessors

namespace {

using namespace nationalcipher;

crypto::BignumPtr number(const char* hex) {
  BIGNUM* parsed = nullptr;
  if (BN_hex2bn(&parsed, hex) == 0) return nullptr;
  return crypto::BignumPtr(parsed);
}

std::string hexOf(const BIGNUM* n) {
  crypto::OpensslBytesPtr text(reinterpret_cast<unsigned char*>(BN_bn2hex(n)));
  return text ? reinterpret_cast<const char*>(text.get()) : "";
}

// The signature example on the recommended curve in GB/T 32918.5 (GM/T 0003.5):
// key pair, message, identity, nonce k, message value e and signature (r, s).
struct StandardExample : ::testing::Test {
  const crypto::BignumPtr d = number("3945208F7B2144B13F36E38AC6D39F95889393692860B51A42FB81EF4DF7C5B8");
  const crypto::BignumPtr x = number("09F9DF311E5421A150DD7D161E4BC5C672179FAD1833FC076BB08FF356F35020");
  const crypto::BignumPtr y = number("CCEA490CE26775A52DC6EA718CC1AA600AED05FBF35E084A6632F6072DA9AD13");
  const crypto::BignumPtr k = number("59276E27D506861A16680F3AD9C02DCCEF3CC1FA3CDBE4CE6D54B80DEAC1BC21");
  const std::string message = "message digest";
  const char* const id = "1234567812345678";
  const char* const eHex = "F0B43E94BA45ACCAACE692ED534382EB17E6AB5A19CE7B31F4486FDFC0D28640";
  const char* const rHex = "F5A03B0648D2C4630EEAC513E1BB81A15944DA3827D5B74143AC7EACEEE720B3";
  const char* const sHex = "B1B6AA29DF212FD8763182BC0D421CA1BB9038FD1F7F42D4840B69C485BBC1AA";

  const crypto::EcGroupPtr group{EC_GROUP_new_by_curve_name(NID_sm2)};  // OpenSSL's own curve
  const BIGNUM* n = EC_GROUP_get0_order(group.get());
  const crypto::BnCtxPtr ctx{BN_CTX_new()};
  const EcSm2DataPtr data = ec_sm2_data_new();
  crypto::EcKeyPtr key;
  crypto::BignumPtr messageValue;
  crypto::BignumPtr inverse{BN_new()};

  std::span<const uint8_t> messageBytes() const {
    return {reinterpret_cast<const uint8_t*>(message.data()), message.size()};
  }

  void SetUp() override {
    ASSERT_TRUE(d && x && y && k && group && ctx && data && inverse);
    BN_set_flags(k.get(), BN_FLG_CONSTTIME);
    key = EC_KEY_from_BN(x.get(), y.get(), d.get());
    ASSERT_NE(key, nullptr);
    messageValue = EC_SM2_HashIdMessage(key.get(), id, messageBytes(), EVP_veil_sm3());
    ASSERT_NE(messageValue, nullptr);
    ASSERT_TRUE(invertOnePlus(*data, inverse.get(), d.get(), ctx.get()));
  }
};

TEST_F(StandardExample, ValuesHoldForOpenSsl) {
  // Q = [d]G, and OpenSSL accepts (r, s) for the message and identity.
  const crypto::EcPointPtr Q(EC_POINT_new(group.get()));
  const crypto::BignumPtr qx(BN_new()), qy(BN_new());
  ASSERT_EQ(EC_POINT_mul(group.get(), Q.get(), d.get(), nullptr, nullptr, ctx.get()), 1);
  ASSERT_EQ(EC_POINT_get_affine_coordinates(group.get(), Q.get(), qx.get(), qy.get(), ctx.get()), 1);
  EXPECT_EQ(BN_cmp(qx.get(), x.get()), 0);
  EXPECT_EQ(BN_cmp(qy.get(), y.get()), 0);

  EcSm2SigPtr sig(EC_SM2_SIG_new());
  ASSERT_TRUE(BN_hex2bn(&sig->r, rHex) && BN_hex2bn(&sig->s, sHex));
  const std::string der = sm2test::signatureDer(sig.get());
  ASSERT_FALSE(der.empty());
  const crypto::EvpPkeyPtr theirs = smref::sm2KeyFrom(x.get(), y.get(), nullptr);
  EXPECT_TRUE(smref::sm2Verify(theirs.get(), id, message, der));
}

TEST_F(StandardExample, SigningWithItsNonceGivesItsSignature) {
  EXPECT_EQ(hexOf(messageValue.get()), eHex);
  EcSm2SigPtr sig(EC_SM2_SIG_new());
  ASSERT_EQ(signWithNonce(*data, messageValue.get(), inverse.get(), k.get(), sig->r, sig->s, ctx.get()),
            Sm2SignStep::kSigned);
  EXPECT_EQ(hexOf(sig->r), rHex);
  EXPECT_EQ(hexOf(sig->s), sHex);
  EXPECT_EQ(EC_SM2_verify(key.get(), id, messageBytes(), sig.get(), EVP_veil_sm3()), 1);
}

// A message value e chosen against [k]G leads r to each value that makes the
// signer draw another k: r = 0, r + k = n, and r = k d^-1, which gives s = 0.
TEST_F(StandardExample, RejectedSignaturesAskForAnotherNonce) {
  const crypto::EcPointPtr kG(EC_POINT_new(group.get()));
  const crypto::BignumPtr x1(BN_new());
  ASSERT_EQ(EC_POINT_mul(group.get(), kG.get(), k.get(), nullptr, nullptr, ctx.get()), 1);
  ASSERT_EQ(EC_POINT_get_affine_coordinates(group.get(), kG.get(), x1.get(), nullptr, ctx.get()), 1);

  const crypto::BignumPtr zero(BN_new()), nMinusK(BN_new()), kOverD(BN_new());
  ASSERT_TRUE(zero && nMinusK && kOverD);
  BN_zero(zero.get());
  ASSERT_EQ(BN_sub(nMinusK.get(), n, k.get()), 1);
  const crypto::BignumPtr dInverse(BN_mod_inverse(nullptr, d.get(), n, ctx.get()));
  ASSERT_NE(dInverse, nullptr);
  ASSERT_EQ(BN_mod_mul(kOverD.get(), k.get(), dInverse.get(), n, ctx.get()), 1);

  const struct {
    const char* what;
    const BIGNUM* r;
  } cases[] = {{"r = 0", zero.get()}, {"r + k = n", nMinusK.get()}, {"s = 0", kOverD.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const crypto::BignumPtr chosenE(BN_new()), rOut(BN_new()), sOut(BN_new());
    ASSERT_EQ(BN_mod_sub(chosenE.get(), c.r, x1.get(), n, ctx.get()), 1);
    EXPECT_EQ(signWithNonce(*data, chosenE.get(), inverse.get(), k.get(), rOut.get(), sOut.get(), ctx.get()),
              Sm2SignStep::kRetry);
  }
}

// (1 + d)^-1 mod n against OpenSSL's BN_mod_inverse of (1 + d) mod n, for
// private scalars at the edges (the smallest, sparse powers of two, the
// largest in the standard's range, one above n, the largest of n's width,
// whose masked sum always carries out of it, and a negative one) and a random
// one. The scalars outside the standard's range [1, n - 2] modulo n fail:
// d = n - 1, 2n - 1 and -1, where 1 + d = 0 mod n has no inverse, and d = 0,
// n and 2n, where the inverse is 1.
TEST(Sm2InvertOnePlus, MatchesOpenSslInverse) {
  const EcSm2DataPtr data = ec_sm2_data_new();
  const crypto::BnCtxPtr ctx(BN_CTX_new());
  ASSERT_TRUE(data && ctx);
  const crypto::EcGroupPtr group(EC_GROUP_new_by_curve_name(NID_sm2));
  const BIGNUM* n = EC_GROUP_get0_order(group.get());
  const std::string randomHex = smref::upperHex(smref::randomBytes(32));
  const struct {
    const char* what;
    std::string dHex;
    bool usable;
  } cases[] = {
      {"example", "3945208F7B2144B13F36E38AC6D39F95889393692860B51A42FB81EF4DF7C5B8", true},
      {"1", "1", true},
      {"2", "2", true},
      {"2^128", "100000000000000000000000000000000", true},
      {"2^255", "8000000000000000000000000000000000000000000000000000000000000000", true},
      {"n - 2", "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54121", true},
      {"n + 1", "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54124", true},
      {"2^256 - 1", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", true},
      {"-2", "-2", true},
      {"random", randomHex, true},
      {"n - 1", "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54122", false},
      {"2n - 1", "1FFFFFFFDFFFFFFFFFFFFFFFFFFFFFFFEE407BED6438C0A56A777E81273AA8245", false},
      {"-1", "-1", false},
      {"0", "0", false},
      {"n", "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54123", false},
      {"2n", "1FFFFFFFDFFFFFFFFFFFFFFFFFFFFFFFEE407BED6438C0A56A777E81273AA8246", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + (" d = " + c.dHex));
    const crypto::BignumPtr d = number(c.dHex.c_str());
    const crypto::BignumPtr onePlusD(BN_new()), ours(BN_new());
    ASSERT_TRUE(d && onePlusD && ours);
    ASSERT_EQ(BN_add(onePlusD.get(), d.get(), BN_value_one()), 1);
    ASSERT_EQ(BN_nnmod(onePlusD.get(), onePlusD.get(), n, ctx.get()), 1);
    const crypto::BignumPtr theirs(BN_mod_inverse(nullptr, onePlusD.get(), n, ctx.get()));
    ERR_clear_error();  // OpenSSL queues an error for a missing inverse
    ASSERT_EQ(theirs != nullptr && !BN_is_one(onePlusD.get()), c.usable);  // the table's own premise
    ASSERT_EQ(invertOnePlus(*data, ours.get(), d.get(), ctx.get()), c.usable);
    if (c.usable) {
      EXPECT_EQ(BN_cmp(ours.get(), theirs.get()), 0);
    }
  }
}

}  // namespace
