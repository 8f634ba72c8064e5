/*
 * Checks the SM4 cipher records returned by the EVP_veil_sm4_* getters against OpenSSL's own SM4
 * records for ECB, CBC, CFB and OFB. It covers record metadata, equal output in both directions,
 * piecewise and in-place processing, and the round keys the record stores in the context. The
 * helper `run` drives any EVP_CIPHER through init, update and final, optionally in pieces or in
 * place. It returns either the output or a label naming the step that failed. Keys, IVs and data
 * come from smref::randomBytes, and the reference ciphertext comes from smref::sm4.
 */
#include "nationalcipher/e_sm4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nationalcipher/random_bytes.h"
#include "nationalcipher/sm4.h"
#include "nationalcipher/sm_reference.h"

namespace {

using namespace nationalcipher;

// One row per mode. It pairs our record getter with OpenSSL's, together with the block size, IV
// length and mode flag our record must report. CFB and OFB report block size 1 because they work
// on any length.
struct Mode {
  const char* name;
  const EVP_CIPHER* (*ours)();
  const EVP_CIPHER* (*openssl)();
  int blockSize;
  int ivLength;
  int mode;
};

const Mode kModes[] = {
    {"ECB", EVP_veil_sm4_ecb, EVP_sm4_ecb, 16, 0, EVP_CIPH_ECB_MODE},
    {"CBC", EVP_veil_sm4_cbc, EVP_sm4_cbc, 16, 16, EVP_CIPH_CBC_MODE},
    {"CFB", EVP_veil_sm4_cfb, EVP_sm4_cfb128, 1, 16, EVP_CIPH_CFB_MODE},
    {"OFB", EVP_veil_sm4_ofb, EVP_sm4_ofb, 1, 16, EVP_CIPH_OFB_MODE},
};

// Views a string's bytes as unsigned char for the EVP calls. The pointer stays valid only while
// `s` lives unchanged.
const unsigned char* u8(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Runs `cipher` over `data` in pieces of `piece` bytes (0: all in one call),
// writing over the input itself when `inPlace`.
std::string run(const EVP_CIPHER* cipher, const std::string& key, const std::string& iv, const std::string& data,
                bool encrypt, std::size_t piece = 0, bool inPlace = false) {
  crypto::EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  // An empty `iv` passes null, as used for ECB, whose record has IV length 0. A failing step
  // returns a label instead of output, so the comparison fails and names the step.
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, u8(key), iv.empty() ? nullptr : u8(iv), encrypt) != 1) {
    return "init failed";
  }
  std::string in = data;
  // The 32 spare bytes in each buffer leave room past the data for the padding block that final
  // adds when encrypting ECB or CBC.
  in.resize(data.size() + 32);
  std::string separate(data.size() + 32, '\0');
  auto* src = reinterpret_cast<unsigned char*>(in.data());
  auto* dst = inPlace ? src : reinterpret_cast<unsigned char*>(separate.data());
  // A `piece` of 0 gives one update over all the data. The max keeps the step at least 1. With
  // empty data the loop is skipped and only final runs, so ECB encrypting 0 bytes yields one
  // 16-byte padding block.
  const std::size_t step = piece == 0 ? std::max<std::size_t>(data.size(), 1) : piece;
  int total = 0;
  for (std::size_t at = 0; at < data.size(); at += step) {
    int written = 0;
    // The last piece is whatever remains: 77 bytes in pieces of 23 go through as 23, 23, 23 and 8.
    const int n = static_cast<int>(std::min(step, data.size() - at));
    if (EVP_CipherUpdate(ctx.get(), dst + total, &written, src + at, n) != 1) return "update failed";
    total += written;
  }
  int last = 0;
  // For ECB and CBC, final adds the PKCS#7 block when encrypting and checks and removes it when
  // decrypting. Output is written after the `total` bytes already produced.
  if (EVP_CipherFinal_ex(ctx.get(), dst + total, &last) != 1) return "final failed";
  // Uses total plus last, not the buffer size, so the spare bytes are left out.
  return std::string(reinterpret_cast<const char*>(dst), static_cast<std::size_t>(total + last));
}

TEST(Sm4Records, CarryIdentifierSizesAndMode) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    const EVP_CIPHER* c = m.ours();
    ASSERT_NE(c, nullptr);
    // A second call returns the same pointer, so each record is built once. All four records then
    // report the same identifier and a 16-byte key.
    EXPECT_EQ(c, m.ours());
    EXPECT_EQ(EVP_CIPHER_get_nid(c), 101974);
    EXPECT_EQ(EVP_CIPHER_get_block_size(c), m.blockSize);
    EXPECT_EQ(EVP_CIPHER_get_key_length(c), 16);
    EXPECT_EQ(EVP_CIPHER_get_iv_length(c), m.ivLength);
    EXPECT_EQ(EVP_CIPHER_get_mode(c), m.mode);
  }
}

// Every mode against OpenSSL's own SM4, both directions, over lengths around
// the block size (ECB and CBC with PKCS#7 padding, CFB and OFB over any length).
TEST(Sm4Records, AgreeWithOpenSsl) {
  for (const Mode& m : kModes) {
    for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 100, 1000}) {
      SCOPED_TRACE(std::string(m.name) + " length " + std::to_string(length));
      const std::string key = smref::randomBytes(16);
      const std::string iv = smref::randomBytes(static_cast<std::size_t>(m.ivLength));
      const std::string plain = smref::randomBytes(length);
      const std::string expected = smref::sm4(m.openssl(), key, iv, plain, true, true);
      if (m.blockSize == 16) {
        // ECB and CBC always pad: length 0 gives 16 bytes, 16 gives 32 and 17 gives 32.
        EXPECT_EQ(expected.size(), 16 * (length / 16 + 1));
      }
      EXPECT_EQ(run(m.ours(), key, iv, plain, true), expected);
      // Decrypts OpenSSL's ciphertext, so each direction of ours is checked against the other
      // library.
      EXPECT_EQ(run(m.ours(), key, iv, expected, false), plain);
    }
  }
}

// The chaining value (and for CFB and OFB the place within the key-stream
// block) carries over from one call to the next.
TEST(Sm4Records, MessageInPiecesEqualsOnePiece) {
  const std::string key = smref::randomBytes(16);
  const std::string iv = smref::randomBytes(16);
  // 77 is not a multiple of 16, and pieces of 5 and 23 straddle block boundaries. The
  // partial-block buffering of ECB and CBC, and the CFB and OFB position within a key-stream
  // block, must therefore carry across calls.
  const std::string plain = smref::randomBytes(77);
  for (const Mode& m : kModes) {
    const std::string whole = run(m.ours(), key, iv, plain, true);
    for (std::size_t piece : {1, 5, 16, 23}) {
      SCOPED_TRACE(std::string(m.name) + " pieces of " + std::to_string(piece));
      EXPECT_EQ(run(m.ours(), key, iv, plain, true, piece), whole);
      EXPECT_EQ(run(m.ours(), key, iv, whole, false, piece), plain);
    }
  }
}

TEST(Sm4Records, InPlaceEqualsSeparateBuffers) {
  const std::string key = smref::randomBytes(16);
  const std::string iv = smref::randomBytes(16);
  const std::string plain = smref::randomBytes(64);
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    // ECB gets no IV, and the other modes use the same random IV in both directions.
    const std::string ivOrNone = m.ivLength == 0 ? "" : iv;
    const std::string cipher = run(m.ours(), key, ivOrNone, plain, true);
    EXPECT_EQ(run(m.ours(), key, ivOrNone, plain, true, 0, true), cipher);
    EXPECT_EQ(run(m.ours(), key, ivOrNone, cipher, false, 0, true), plain);
  }
}

// The schedule depends on the key alone: no IV and either direction give the
// same round keys.
TEST(Sm4Records, ScheduleIgnoresIvAndDirection) {
  const std::string key = smref::randomBytes(16);
  uint32_t expected[32];
  // SM4InitKey fills the 32 round keys. The first 128 bytes of the context's cipher data must
  // match them, whether the context was set up for encrypting or decrypting and even with a null
  // IV on CBC.
  SM4InitKey(u8(key), expected);
  for (int encrypt : {1, 0}) {
    SCOPED_TRACE(encrypt);
    crypto::EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    ASSERT_EQ(EVP_CipherInit_ex(ctx.get(), EVP_veil_sm4_cbc(), nullptr, u8(key), nullptr, encrypt), 1);
    EXPECT_EQ(std::memcmp(EVP_CIPHER_CTX_get_cipher_data(ctx.get()), expected, sizeof expected), 0);
  }
}

}  // namespace
