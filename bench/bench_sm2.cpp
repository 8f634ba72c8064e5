// SM2 against OpenSSL 3.0's own SM2 in the same run, with one key pair made
// by OpenSSL and used by both sides:
//   verify              on a key context made and initialised once, each side's
//                       verify call: ours takes the message (Z and e inside),
//                       OpenSSL's the value e
//   verify, new context ours: context, init (which checks the public key,
//                       [n]Q included) and verify; OpenSSL: EVP_DigestVerifyInit
//                       and EVP_DigestVerify (Z and e inside)
//   encrypt             ours: the whole key-text path of get_output19 (key read
//                       from its coordinate text and checked, container, context
//                       and its key check, encryption, clean-up); OpenSSL:
//                       EVP_PKEY_encrypt with a key made once
//   decrypt             each side's own cipher text of the same message
//   sign                ours: EVP_PKEY_sign through the SM2 key method; OpenSSL:
//                       EVP_DigestSign with the same identity
// Except where said, every operation makes and frees its key context, as the
// plug-in does. OpenSSL's SM3 for its signature contexts is fetched once. Prints "ours / OpenSSL" for each row at the end: operations
// per second of ours over OpenSSL's (the inverse ratio of the CPU times per
// operation), 1.0 or more meaning at least parity.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/comparison.h"
#include "bench/fetched_algorithms.h"
#include "crypto/hex_codec.h"
#include "crypto/openssl_ptr.h"
#include "nationalcipher/sm2.h"
#include "nationalcipher/sm2_encrypt_key_text.h"
#include "nationalcipher/sm2_lib.h"

namespace {

constexpr char kMessage[] = "Secret1!";  // a typed password, as get_output19 encrypts it
constexpr char kSignedMessage[] = "message digest";
constexpr std::size_t kOutputBytes = 2048;

const unsigned char* u8(const char* text) { return reinterpret_cast<const unsigned char*>(text); }
std::size_t length(const char* text) { return std::char_traits<char>::length(text); }

void need(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_sm2: %s failed\n", what);
    std::exit(1);
  }
}

// A coordinate as the key text writes it: 64 upper-case hex digits.
std::string upperHex32(const BIGNUM* n) {
  unsigned char bytes[32];
  need(BN_bn2binpad(n, bytes, sizeof bytes) == 32, "coordinate");
  return crypto::string2hex({reinterpret_cast<const char*>(bytes), sizeof bytes});
}

crypto::BignumPtr bnParam(const EVP_PKEY* key, const char* name) {
  BIGNUM* n = nullptr;
  need(EVP_PKEY_get_bn_param(key, name, &n) == 1, name);
  return crypto::BignumPtr(n);
}

// One SM2 key pair: OpenSSL's key, our container of the same key, the
// coordinate text of its public point, and cipher texts and signatures made
// by each side.
struct Keys {
  crypto::EvpPkeyPtr theirs;
  crypto::EvpPkeyPtr ours;
  std::string keyText;
  std::string ourCipher, theirCipher;
  std::string ourSignature, theirSignature;
  unsigned char e[32];  // OpenSSL's verify call takes the message value e
};

// OpenSSL's SM3, fetched once for the run.
const EVP_MD* theirSm3() {
  static const bench_fetched::Digest sm3 = bench_fetched::fetchDigest("SM3");
  return sm3.get();
}

// A digest context for OpenSSL's SM2 signature with the standard's default identity.
crypto::EvpMdCtxPtr theirSignatureContext(EVP_PKEY* key, bool sign, crypto::EvpPkeyCtxPtr& pctx) {
  pctx.reset(EVP_PKEY_CTX_new(key, nullptr));
  crypto::EvpMdCtxPtr mctx(EVP_MD_CTX_new());
  if (!pctx || !mctx || EVP_PKEY_CTX_set1_id(pctx.get(), nationalcipher::kSm2DefaultId, 16) != 1) return nullptr;
  EVP_MD_CTX_set_pkey_ctx(mctx.get(), pctx.get());
  const int ok = sign ? EVP_DigestSignInit(mctx.get(), nullptr, theirSm3(), nullptr, key)
                      : EVP_DigestVerifyInit(mctx.get(), nullptr, theirSm3(), nullptr, key);
  return ok == 1 ? std::move(mctx) : nullptr;
}

std::string ourSign(EVP_PKEY* container) {
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(container, nullptr));
  unsigned char sig[72];
  std::size_t sigLength = sizeof sig;
  if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 ||
      EVP_PKEY_sign(ctx.get(), sig, &sigLength, u8(kSignedMessage), length(kSignedMessage)) != 1) {
    return {};
  }
  return std::string(reinterpret_cast<char*>(sig), sigLength);
}

bool ourVerify(EVP_PKEY* container, const std::string& sig) {
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(container, nullptr));
  return ctx && EVP_PKEY_verify_init(ctx.get()) == 1 &&
         EVP_PKEY_verify(ctx.get(), u8(sig.data()), sig.size(), u8(kSignedMessage), length(kSignedMessage)) == 1;
}

std::string theirSign(EVP_PKEY* key) {
  crypto::EvpPkeyCtxPtr pctx;
  crypto::EvpMdCtxPtr mctx = theirSignatureContext(key, true, pctx);
  unsigned char sig[80];
  std::size_t sigLength = sizeof sig;
  if (!mctx || EVP_DigestSign(mctx.get(), sig, &sigLength, u8(kSignedMessage), length(kSignedMessage)) != 1) {
    return {};
  }
  return std::string(reinterpret_cast<char*>(sig), sigLength);
}

bool theirVerify(EVP_PKEY* key, const std::string& sig) {
  crypto::EvpPkeyCtxPtr pctx;
  crypto::EvpMdCtxPtr mctx = theirSignatureContext(key, false, pctx);
  return mctx && EVP_DigestVerify(mctx.get(), u8(sig.data()), sig.size(), u8(kSignedMessage),
                                  length(kSignedMessage)) == 1;
}

std::string pkeyEncrypt(EVP_PKEY* key) {
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr));
  unsigned char out[kOutputBytes];
  std::size_t outLength = sizeof out;
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_encrypt(ctx.get(), out, &outLength, u8(kMessage), length(kMessage)) != 1 || outLength == 0) {
    return {};
  }
  return std::string(reinterpret_cast<char*>(out), outLength);
}

std::string pkeyDecrypt(EVP_PKEY* key, const std::string& cipher) {
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr));
  unsigned char out[kOutputBytes];
  std::size_t outLength = sizeof out;
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_decrypt(ctx.get(), out, &outLength, u8(cipher.data()), cipher.size()) != 1) {
    return {};
  }
  return std::string(reinterpret_cast<char*>(out), outLength);
}

const Keys& keys() {
  static const Keys k = [] {
    Keys made;
    made.theirs.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2"));
    need(made.theirs != nullptr, "SM2 key generation");
    const crypto::BignumPtr x = bnParam(made.theirs.get(), OSSL_PKEY_PARAM_EC_PUB_X);
    const crypto::BignumPtr y = bnParam(made.theirs.get(), OSSL_PKEY_PARAM_EC_PUB_Y);
    const crypto::BignumPtr d = bnParam(made.theirs.get(), OSSL_PKEY_PARAM_PRIV_KEY);
    crypto::EcKeyPtr key = nationalcipher::EC_KEY_from_BN(x.get(), y.get(), d.get());
    made.ours = nationalcipher::EVP_PKEY_SM2_init(key);
    need(made.ours != nullptr, "our SM2 container");
    made.keyText = upperHex32(x.get()) + "|" + upperHex32(y.get());

    made.ourCipher = nationalcipher::sm2EncryptUnderKeyText(made.keyText, kMessage);
    made.theirCipher = pkeyEncrypt(made.theirs.get());
    need(pkeyDecrypt(made.ours.get(), made.ourCipher) == kMessage, "our decryption");
    need(pkeyDecrypt(made.theirs.get(), made.theirCipher) == kMessage, "OpenSSL's decryption");
    made.ourSignature = ourSign(made.ours.get());
    made.theirSignature = theirSign(made.theirs.get());
    // Each side's signature verifies on both sides: the same key and identity.
    need(ourVerify(made.ours.get(), made.theirSignature) && theirVerify(made.theirs.get(), made.ourSignature),
         "signatures across");
    crypto::EcKeyPtr publicKey = nationalcipher::EC_KEY_from_BN(x.get(), y.get(), nullptr);
    const crypto::BignumPtr e = nationalcipher::EC_SM2_HashIdMessage(
        publicKey.get(), nullptr, {u8(kSignedMessage), length(kSignedMessage)}, theirSm3());
    need(e && BN_bn2binpad(e.get(), made.e, sizeof made.e) == 32, "message value e");
    crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(made.theirs.get(), nullptr));
    need(ctx && EVP_PKEY_verify_init(ctx.get()) == 1 &&
             EVP_PKEY_verify(ctx.get(), u8(made.theirSignature.data()), made.theirSignature.size(), made.e,
                             sizeof made.e) == 1,
         "OpenSSL's verification of e");
    return made;
  }();
  return k;
}

template <typename Operation>
void run(benchmark::State& state, Operation operation) {
  for (auto _ : state) {
    auto result = operation();
    benchmark::DoNotOptimize(result);
  }
}

void BM_Sm2Verify_Ours(benchmark::State& state) {
  const Keys& k = keys();
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(k.ours.get(), nullptr));
  need(ctx && EVP_PKEY_verify_init(ctx.get()) == 1, "our verification context");
  run(state, [&] {
    return EVP_PKEY_verify(ctx.get(), u8(k.ourSignature.data()), k.ourSignature.size(), u8(kSignedMessage),
                           length(kSignedMessage));
  });
}
void BM_Sm2Verify_OpenSSL(benchmark::State& state) {
  const Keys& k = keys();
  crypto::EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(k.theirs.get(), nullptr));
  need(ctx && EVP_PKEY_verify_init(ctx.get()) == 1, "OpenSSL's verification context");
  run(state, [&] {
    return EVP_PKEY_verify(ctx.get(), u8(k.theirSignature.data()), k.theirSignature.size(), k.e, sizeof k.e);
  });
}
void BM_Sm2VerifyNewContext_Ours(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return ourVerify(k.ours.get(), k.ourSignature); });
}
void BM_Sm2VerifyNewContext_OpenSSL(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return theirVerify(k.theirs.get(), k.theirSignature); });
}
void BM_Sm2EncryptKeyText_Ours(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return nationalcipher::sm2EncryptUnderKeyText(k.keyText, kMessage); });
}
void BM_Sm2Encrypt_OpenSSL(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return pkeyEncrypt(k.theirs.get()); });
}
void BM_Sm2Decrypt_Ours(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return pkeyDecrypt(k.ours.get(), k.ourCipher); });
}
void BM_Sm2Decrypt_OpenSSL(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return pkeyDecrypt(k.theirs.get(), k.theirCipher); });
}
void BM_Sm2Sign_Ours(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return ourSign(k.ours.get()); });
}
void BM_Sm2Sign_OpenSSL(benchmark::State& state) {
  const Keys& k = keys();
  run(state, [&] { return theirSign(k.theirs.get()); });
}
BENCHMARK(BM_Sm2Verify_Ours);
BENCHMARK(BM_Sm2Verify_OpenSSL);
BENCHMARK(BM_Sm2VerifyNewContext_Ours);
BENCHMARK(BM_Sm2VerifyNewContext_OpenSSL);
BENCHMARK(BM_Sm2EncryptKeyText_Ours);
BENCHMARK(BM_Sm2Encrypt_OpenSSL);
BENCHMARK(BM_Sm2Decrypt_Ours);
BENCHMARK(BM_Sm2Decrypt_OpenSSL);
BENCHMARK(BM_Sm2Sign_Ours);
BENCHMARK(BM_Sm2Sign_OpenSSL);

}  // namespace

int main(int argc, char** argv) {
  return bench_comparison::runAndCompare(
      argc, argv,
      {
          {"SM2 verify", "BM_Sm2Verify_Ours", "BM_Sm2Verify_OpenSSL"},
          {"SM2 verify, new context (ours checks the key)", "BM_Sm2VerifyNewContext_Ours",
           "BM_Sm2VerifyNewContext_OpenSSL"},
          {"SM2 encrypt, key-text path vs key made once", "BM_Sm2EncryptKeyText_Ours", "BM_Sm2Encrypt_OpenSSL"},
          {"SM2 decrypt", "BM_Sm2Decrypt_Ours", "BM_Sm2Decrypt_OpenSSL"},
          {"SM2 sign", "BM_Sm2Sign_Ours", "BM_Sm2Sign_OpenSSL"},
      });
}
