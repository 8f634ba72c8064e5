#include "nationalcipher/sm2.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <new>

#include "nationalcipher/secret_buffer.h"
#include "nationalcipher/secret_openssl_ptr.h"
#include "nationalcipher/secret_scalar.h"
#include "nationalcipher/sm2_sign_steps.h"

namespace nationalcipher {

const unsigned char EC_SM2_a[32] = {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC};
const unsigned char EC_SM2_b[32] = {0x28, 0xE9, 0xFA, 0x9E, 0x9D, 0x9F, 0x5E, 0x34, 0x4D, 0x5A, 0x9E,
                                    0x4B, 0xCF, 0x65, 0x09, 0xA7, 0xF3, 0x97, 0x89, 0xF5, 0x15, 0xAB,
                                    0x8F, 0x92, 0xDD, 0xBC, 0xBD, 0x41, 0x4D, 0x94, 0x0E, 0x93};
const unsigned char EC_SM2_p[32] = {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const unsigned char EC_SM2_n[32] = {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x72, 0x03, 0xDF, 0x6B, 0x21, 0xC6,
                                    0x05, 0x2B, 0x53, 0xBB, 0xF4, 0x09, 0x39, 0xD5, 0x41, 0x23};
const unsigned char EC_SM2_Gx[32] = {0x32, 0xC4, 0xAE, 0x2C, 0x1F, 0x19, 0x81, 0x19, 0x5F, 0x99, 0x04,
                                     0x46, 0x6A, 0x39, 0xC9, 0x94, 0x8F, 0xE3, 0x0B, 0xBF, 0xF2, 0x66,
                                     0x0B, 0xE1, 0x71, 0x5A, 0x45, 0x89, 0x33, 0x4C, 0x74, 0xC7};
const unsigned char EC_SM2_Gy[32] = {0xBC, 0x37, 0x36, 0xA2, 0xF4, 0xF6, 0x77, 0x9C, 0x59, 0xBD, 0xCE,
                                     0xE3, 0x6B, 0x69, 0x21, 0x53, 0xD0, 0xA9, 0x87, 0x7C, 0xC6, 0x2A,
                                     0x47, 0x40, 0x02, 0xDF, 0x32, 0xE5, 0x21, 0x39, 0xF0, 0xA0};

namespace {

constexpr std::size_t kCoordinateLength = 32;

using Bytes = std::span<const uint8_t>;

Bytes bytesOf(const unsigned char (&constant)[32]) { return {constant, 32}; }

crypto::BignumPtr number(const unsigned char (&constant)[32]) {
  return crypto::BignumPtr(BN_bin2bn(constant, 32, nullptr));
}

// Hash of the concatenation of `parts` into `out` (the digest's size).
bool digest(const EVP_MD* md, std::initializer_list<Bytes> parts, unsigned char* out) {
  crypto::EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return false;
  for (Bytes part : parts) {
    if (EVP_DigestUpdate(ctx.get(), part.data(), part.size()) != 1) return false;
  }
  return EVP_DigestFinal_ex(ctx.get(), out, nullptr) == 1;
}

// The digest size of `md`, 0 when there is no usable digest.
std::size_t digestSize(const EVP_MD* md) {
  const int size = md == nullptr ? 0 : EVP_MD_get_size(md);
  return size > 0 && size <= EVP_MAX_MD_SIZE ? static_cast<std::size_t>(size) : 0;
}

// [scalar]point in the curve data's group, in constant time (OpenSSL's
// ladder): for secret scalars.
bool multiply(const ec_sm2_data& data, EC_POINT* result, const EC_POINT* point, const BIGNUM* scalar, BN_CTX* ctx) {
  return EC_POINT_mul(data.group.get(), result, nullptr, point, scalar, ctx) == 1;
}

// [n]point, for a public point: OpenSSL takes a multiplication by the group's
// own order (that very number) as public and skips the slower constant-time
// ladder for it.
bool multiplyByOrder(const ec_sm2_data& data, EC_POINT* result, const EC_POINT* point, BN_CTX* ctx) {
  const EC_GROUP* group = data.group.get();
  return EC_POINT_mul(group, result, nullptr, point, EC_GROUP_get0_order(group), ctx) == 1;
}

// [a]G + [b]point in one multiplication, in variable time: for public
// scalars and points only. G is the group's generator, the record's G.
bool multiplyPublic(const ec_sm2_data& data, EC_POINT* result, const BIGNUM* a, const EC_POINT* point,
                    const BIGNUM* b, BN_CTX* ctx) {
  return EC_POINT_mul(data.group.get(), result, a, point, b, ctx) == 1;
}

// The 65-byte uncompressed encoding 04 || x || y of `point`.
bool encodePoint(const ec_sm2_data& data, const EC_POINT* point, unsigned char* out, BN_CTX* ctx) {
  return EC_POINT_point2oct(data.group.get(), point, POINT_CONVERSION_UNCOMPRESSED, out, kSm2PointLength, ctx) ==
         kSm2PointLength;
}

bool allZero(std::span<const unsigned char> bytes) {
  unsigned char any = 0;
  for (unsigned char b : bytes) any |= b;
  return any == 0;
}

// The one curve's data, shared by every SM2 key: built on first use (again
// after a failed attempt) and freed with the library's other static objects
// when the library is unloaded. Keys find it without a slot or callback
// registered with OpenSSL, so an unloaded library leaves nothing behind that
// OpenSSL would call for keys freed afterwards.
const ec_sm2_data* sharedCurveData() {
  static std::mutex lock;
  static EcSm2DataPtr data;
  const std::lock_guard<std::mutex> guard(lock);
  if (!data) data = ec_sm2_data_new();
  return data.get();
}

// e = Hash(Hash(ENTL || ID || a || b || Gx || Gy || xA || yA) || msg).
bool hashIdMessage(EC_KEY* key, const char* id, Bytes msg, const EVP_MD* md, unsigned char* e, BN_CTX* ctx) {
  const ec_sm2_data* data = ec_sm2_check(key);
  const EC_POINT* Q = EC_KEY_get0_public_key(key);
  const std::size_t h = digestSize(md);
  if (data == nullptr || Q == nullptr || h == 0) return false;
  const char* identity = id != nullptr ? id : kSm2DefaultId;
  const std::size_t idLength = std::strlen(identity);
  if (idLength > kSm2MaxIdLength) return false;
  const unsigned char entl[2] = {static_cast<unsigned char>((idLength * 8) >> 8),
                                 static_cast<unsigned char>(idLength * 8)};

  crypto::BignumPtr x(BN_new());
  crypto::BignumPtr y(BN_new());
  unsigned char xA[kCoordinateLength];
  unsigned char yA[kCoordinateLength];
  if (!x || !y || EC_POINT_get_affine_coordinates(data->group.get(), Q, x.get(), y.get(), ctx) != 1 ||
      Md_bn2bin(x.get(), xA) > static_cast<int>(kCoordinateLength) ||
      Md_bn2bin(y.get(), yA) > static_cast<int>(kCoordinateLength)) {
    return false;
  }
  unsigned char z[EVP_MAX_MD_SIZE];
  const Bytes identityBytes(reinterpret_cast<const uint8_t*>(identity), idLength);
  return digest(md,
                {entl, identityBytes, bytesOf(EC_SM2_a), bytesOf(EC_SM2_b), bytesOf(EC_SM2_Gx), bytesOf(EC_SM2_Gy),
                 xA, yA},
                z) &&
         digest(md, {Bytes(z, h), msg}, e);
}

}  // namespace

EcSm2DataPtr ec_sm2_data_new() {
  EcSm2DataPtr data(new (std::nothrow) ec_sm2_data{});
  if (!data) return nullptr;
  crypto::BnCtxPtr ctx(BN_CTX_new());
  crypto::BignumPtr a = number(EC_SM2_a);
  crypto::BignumPtr b = number(EC_SM2_b);
  crypto::BignumPtr gx = number(EC_SM2_Gx);
  crypto::BignumPtr gy = number(EC_SM2_Gy);
  data->p = number(EC_SM2_p);
  data->n = number(EC_SM2_n);
  if (!ctx || !a || !b || !gx || !gy || !data->p || !data->n) return nullptr;
  data->group.reset(EC_GROUP_new_curve_GFp(data->p.get(), a.get(), b.get(), ctx.get()));
  if (!data->group) return nullptr;
  data->G.reset(EC_POINT_new(data->group.get()));
  if (!data->G || EC_POINT_set_affine_coordinates(data->group.get(), data->G.get(), gx.get(), gy.get(), ctx.get()) != 1) {
    return nullptr;
  }
  // OpenSSL 3.0 keeps a private scalar only in a group that knows its order,
  // and multiplies in constant time only then; the arithmetic here still
  // takes G and n from this record.
  if (EC_GROUP_set_generator(data->group.get(), data->G.get(), data->n.get(), BN_value_one()) != 1) return nullptr;
  data->nMinusTwo.reset(BN_dup(data->n.get()));
  data->nMont.reset(BN_MONT_CTX_new());
  if (!data->nMinusTwo || BN_sub_word(data->nMinusTwo.get(), 2) != 1 || !data->nMont ||
      BN_MONT_CTX_set(data->nMont.get(), data->n.get(), ctx.get()) != 1) {
    return nullptr;
  }
  // Multiples of G made once speed up the public multiplication of
  // verification; the constant-time ladder for secret scalars does not use
  // them. Without them (no memory) every result is the same, only slower.
  if (EC_GROUP_precompute_mult(data->group.get(), ctx.get()) != 1) ERR_clear_error();
  return data;
}

const ec_sm2_data* ec_sm2_check(EC_KEY* key) { return key == nullptr ? nullptr : sharedCurveData(); }

int KDF(std::span<const uint8_t> Z, std::span<uint8_t> out, const EVP_MD* md) {
  const std::size_t h = digestSize(md);
  if (h == 0) return 0;
  unsigned char block[EVP_MAX_MD_SIZE];
  uint32_t ct = 1;
  for (std::size_t done = 0; done < out.size(); done += h, ++ct) {
    const unsigned char counter[4] = {static_cast<unsigned char>(ct >> 24), static_cast<unsigned char>(ct >> 16),
                                      static_cast<unsigned char>(ct >> 8), static_cast<unsigned char>(ct)};
    if (!digest(md, {Z, counter}, block)) {
      OPENSSL_cleanse(block, sizeof block);
      return 0;
    }
    std::memcpy(out.data() + done, block, std::min(h, out.size() - done));
  }
  OPENSSL_cleanse(block, sizeof block);
  return 1;
}

int Md_bn2bin(const BIGNUM* a, std::span<uint8_t> to) {
  const int significant = BN_num_bytes(a);
  std::memset(to.data(), 0, to.size());
  if (static_cast<std::size_t>(significant) > to.size()) return significant;
  BN_bn2bin(a, to.data() + (to.size() - static_cast<std::size_t>(significant)));
  return significant;
}

int EC_SM2_check_key(EC_KEY* key) {
  const ec_sm2_data* data = ec_sm2_check(key);
  const EC_POINT* Q = key == nullptr ? nullptr : EC_KEY_get0_public_key(key);
  if (data == nullptr || Q == nullptr) return 0;
  const EC_GROUP* group = data->group.get();
  crypto::BnCtxPtr ctx(BN_CTX_new());
  crypto::BignumPtr x(BN_new());
  crypto::BignumPtr y(BN_new());
  crypto::EcPointPtr nQ(EC_POINT_new(group));
  if (!ctx || !x || !y || !nQ || EC_POINT_is_at_infinity(group, Q) == 1 ||
      EC_POINT_get_affine_coordinates(group, Q, x.get(), y.get(), ctx.get()) != 1) {
    return 0;
  }
  if (BN_is_negative(x.get()) || BN_cmp(x.get(), data->p.get()) >= 0 || BN_is_negative(y.get()) ||
      BN_cmp(y.get(), data->p.get()) >= 0) {
    return 0;
  }
  if (EC_POINT_is_on_curve(group, Q, ctx.get()) != 1) return 0;
  if (!multiplyByOrder(*data, nQ.get(), Q, ctx.get())) return 0;
  return EC_POINT_is_at_infinity(group, nQ.get()) == 1 ? 1 : 0;
}

int EC_SM2_generate_key(EC_KEY* key) {
  if (key == nullptr || EC_KEY_get0_private_key(key) != nullptr || EC_KEY_get0_public_key(key) != nullptr) return 0;
  const ec_sm2_data* data = ec_sm2_check(key);
  if (data == nullptr) return 0;
  crypto::BnCtxPtr ctx(BN_CTX_new());
  SecretBignumPtr d(BN_secure_new());
  crypto::BignumPtr range(BN_dup(data->n.get()));
  SecretEcPointPtr Q(EC_POINT_new(data->group.get()));  // [d]G, public once stored
  // d uniform in [1, n - 2]: drawn from [1, n - 1). d still meets an
  // addition whose time follows how many words it fills: the multiplication
  // below hands d to OpenSSL's ladder, which adds the order to a copy of it.
  // What holds is that a generated d fills all four 64-bit words with
  // probability 1 - 2^-64 (it is below 2^192 otherwise), so that time tells
  // nothing of d but for so rare a d.
  if (!ctx || !d || !range || !Q || BN_sub_word(range.get(), 1) != 1 ||
      !drawSecretScalar(d.get(), range.get(), true) || !multiply(*data, Q.get(), data->G.get(), d.get(), ctx.get())) {
    return 0;
  }
  if (EC_KEY_set_private_key(key, d.get()) != 1) return 0;
  if (EC_KEY_set_public_key(key, Q.get()) != 1) {
    EC_KEY_set_private_key(key, nullptr);
    return 0;
  }
  return 1;
}

crypto::BignumPtr EC_SM2_HashIdMessage(EC_KEY* key, const char* id, std::span<const uint8_t> msg, const EVP_MD* md) {
  crypto::BnCtxPtr ctx(BN_CTX_new());
  unsigned char e[EVP_MAX_MD_SIZE];
  if (!ctx || !hashIdMessage(key, id, msg, md, e, ctx.get())) return nullptr;
  return crypto::BignumPtr(BN_bin2bn(e, static_cast<int>(digestSize(md)), nullptr));
}

int EC_SM2_sign(EC_KEY* key, const char* id, std::span<const uint8_t> msg, EC_SM2_SIG* sig, const EVP_MD* md) {
  const ec_sm2_data* data = ec_sm2_check(key);
  const BIGNUM* d = key == nullptr ? nullptr : EC_KEY_get0_private_key(key);
  if (data == nullptr || d == nullptr || sig == nullptr) return 0;
  crypto::BignumPtr e = EC_SM2_HashIdMessage(key, id, msg, md);
  crypto::BnCtxPtr ctx(BN_CTX_new());
  SecretBignumPtr k(BN_secure_new());
  crypto::BignumPtr r(BN_new());
  crypto::BignumPtr s(BN_new());
  SecretBignumPtr inverse(BN_secure_new());  // (1 + d)^-1 mod n
  if (!e || !ctx || !k || !r || !s || !inverse || !invertOnePlus(*data, inverse.get(), d, ctx.get())) return 0;
  Sm2SignStep step;
  do {
    if (!drawSecretScalar(k.get(), data->n.get(), true)) return 0;
    step = signWithNonce(*data, e.get(), inverse.get(), k.get(), r.get(), s.get(), ctx.get());
  } while (step == Sm2SignStep::kRetry);
  switch (step) {
    case Sm2SignStep::kSigned:
      break;
    case Sm2SignStep::kNoPoint:
      return -2;
    case Sm2SignStep::kNoCoordinate:
      return -3;
    case Sm2SignStep::kRetry:
    case Sm2SignStep::kFailed:
      return 0;
  }
  if (sig->r == nullptr) sig->r = BN_new();
  if (sig->s == nullptr) sig->s = BN_new();
  if (sig->r == nullptr || sig->s == nullptr || !BN_copy(sig->r, r.get()) || !BN_copy(sig->s, s.get())) return 0;
  return 1;
}

int EC_SM2_verify(EC_KEY* key, const char* id, std::span<const uint8_t> msg, const EC_SM2_SIG* sig,
                  const EVP_MD* md) {
  if (sig == nullptr) return -1;
  const ec_sm2_data* data = ec_sm2_check(key);
  const EC_POINT* Q = key == nullptr ? nullptr : EC_KEY_get0_public_key(key);
  if (data == nullptr || Q == nullptr || sig->r == nullptr || sig->s == nullptr) return 0;
  const BIGNUM* n = data->n.get();
  const auto inRange = [n](const BIGNUM* v) { return !BN_is_negative(v) && !BN_is_zero(v) && BN_cmp(v, n) < 0; };
  if (!inRange(sig->r) || !inRange(sig->s)) return 0;

  crypto::BignumPtr e = EC_SM2_HashIdMessage(key, id, msg, md);
  crypto::BnCtxPtr ctx(BN_CTX_new());
  crypto::BignumPtr t(BN_new());
  crypto::BignumPtr x1(BN_new());
  crypto::BignumPtr R(BN_new());
  crypto::EcPointPtr sum(EC_POINT_new(data->group.get()));  // [s]G + [t]Q
  if (!e || !ctx || !t || !x1 || !R || !sum || BN_mod_add(t.get(), sig->r, sig->s, n, ctx.get()) != 1 ||
      BN_is_zero(t.get())) {
    return 0;
  }
  if (!multiplyPublic(*data, sum.get(), sig->s, Q, t.get(), ctx.get()) ||
      EC_POINT_get_affine_coordinates(data->group.get(), sum.get(), x1.get(), nullptr, ctx.get()) != 1 ||
      BN_mod_add(R.get(), e.get(), x1.get(), n, ctx.get()) != 1) {
    return 0;
  }
  return BN_cmp(R.get(), sig->r) == 0 ? 1 : 0;
}

int EC_SM2_encrypt(EC_KEY* key, std::span<const uint8_t> M, std::span<uint8_t> out, const EVP_MD* md) {
  const std::size_t h = digestSize(md);
  if (h == 0 || M.size() > static_cast<std::size_t>(INT_MAX) - kSm2PointLength - h) return 0;
  const std::size_t total = M.size() + kSm2PointLength + h;
  if (out.data() == nullptr) return static_cast<int>(total);
  // An empty message has an empty key stream, which never passes the
  // non-zero test, so it cannot be encrypted.
  if (M.empty() || out.size() < total) return 0;

  const ec_sm2_data* data = ec_sm2_check(key);
  const EC_POINT* Q = key == nullptr ? nullptr : EC_KEY_get0_public_key(key);
  if (data == nullptr || Q == nullptr || EC_POINT_is_at_infinity(data->group.get(), Q) == 1) return 0;
  crypto::BnCtxPtr ctx(BN_CTX_new());
  SecretBignumPtr k(BN_secure_new());
  SecretEcPointPtr C1(EC_POINT_new(data->group.get()));  // [k]G
  SecretEcPointPtr kQ(EC_POINT_new(data->group.get()));  // the shared point
  SecretBuffer shared(kSm2PointLength);  // 04 || x2 || y2
  SecretBuffer t(M.size());
  unsigned char c1[kSm2PointLength];
  unsigned char c3[EVP_MAX_MD_SIZE];
  if (!ctx || !k || !C1 || !kQ || !shared.ok() || !t.ok()) return 0;
  do {
    if (!drawSecretScalar(k.get(), data->n.get(), true) || !multiply(*data, C1.get(), data->G.get(), k.get(), ctx.get()) ||
        !encodePoint(*data, C1.get(), c1, ctx.get()) || !multiply(*data, kQ.get(), Q, k.get(), ctx.get()) ||
        !encodePoint(*data, kQ.get(), shared.data(), ctx.get()) ||
        KDF(shared.span().subspan(1), t.span(), md) != 1) {
      return 0;
    }
  } while (allZero(t.span()));
  const Bytes x2 = shared.span().subspan(1, kCoordinateLength);
  const Bytes y2 = shared.span().subspan(1 + kCoordinateLength, kCoordinateLength);
  if (!digest(md, {x2, M, y2}, c3)) return 0;

  std::memcpy(out.data(), c1, kSm2PointLength);
  std::memcpy(out.data() + kSm2PointLength, c3, h);
  uint8_t* c2 = out.data() + kSm2PointLength + h;
  for (std::size_t i = 0; i < M.size(); ++i) c2[i] = M[i] ^ t.data()[i];
  return static_cast<int>(total);
}

int EC_SM2_decrypt(EC_KEY* key, std::span<const uint8_t> C, std::span<uint8_t> out, const EVP_MD* md) {
  const std::size_t h = digestSize(md);
  if (h == 0 || C.size() < kSm2PointLength + h) return 0;
  const std::size_t klen = C.size() - kSm2PointLength - h;
  if (klen > static_cast<std::size_t>(INT_MAX)) return 0;
  if (out.data() == nullptr) return static_cast<int>(klen);
  if (out.size() < klen) return 0;

  const ec_sm2_data* data = ec_sm2_check(key);
  const BIGNUM* d = key == nullptr ? nullptr : EC_KEY_get0_private_key(key);
  if (data == nullptr || d == nullptr) return 0;
  const EC_GROUP* group = data->group.get();
  crypto::BnCtxPtr ctx(BN_CTX_new());
  crypto::EcPointPtr C1(EC_POINT_new(group));
  SecretEcPointPtr dC1(EC_POINT_new(group));  // the shared point
  SecretBuffer shared(kSm2PointLength);
  SecretBuffer t(klen);  // the key stream, then the plaintext
  unsigned char u[EVP_MAX_MD_SIZE];
  if (!ctx || !C1 || !dC1 || !shared.ok() || !t.ok() ||
      EC_POINT_oct2point(group, C1.get(), C.data(), kSm2PointLength, ctx.get()) != 1 ||
      EC_POINT_is_on_curve(group, C1.get(), ctx.get()) != 1 || EC_POINT_is_at_infinity(group, C1.get()) == 1 ||
      !multiply(*data, dC1.get(), C1.get(), d, ctx.get()) || !encodePoint(*data, dC1.get(), shared.data(), ctx.get()) ||
      KDF(shared.span().subspan(1), t.span(), md) != 1 || allZero(t.span())) {
    return 0;
  }
  const Bytes c3 = C.subspan(kSm2PointLength, h);
  const Bytes c2 = C.subspan(kSm2PointLength + h);
  for (std::size_t i = 0; i < klen; ++i) t.data()[i] ^= c2[i];
  const Bytes x2 = shared.span().subspan(1, kCoordinateLength);
  const Bytes y2 = shared.span().subspan(1 + kCoordinateLength, kCoordinateLength);
  if (!digest(md, {x2, Bytes(t.data(), klen), y2}, u) || CRYPTO_memcmp(u, c3.data(), h) != 0) return 0;
  std::memcpy(out.data(), t.data(), klen);
  return static_cast<int>(klen);
}

}  // namespace nationalcipher
