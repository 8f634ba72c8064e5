/*
 * Registers SM3 as an OpenSSL digest method. Its init, update and final callbacks run the SM3
 * functions on a state kept in each digest context's own data area. makeRecord sets the sizes and
 * callbacks once, and EVP_veil_sm3 keeps the record for the life of the process.
 */
#include "nationalcipher/m_sm3.h"

#include "crypto/openssl_ptr.h"
#include "nationalcipher/sm3.h"

namespace nationalcipher {

namespace {

// Context data reserved for the SM3_CTX of a digest context.
constexpr int kContextSize = 576;
// The build fails if SM3_CTX outgrows the reserved area; otherwise the callbacks could write past
// the context data.
static_assert(sizeof(SM3_CTX) <= kContextSize);

// The context's data area, kContextSize bytes from OpenSSL, is used directly as the SM3 state.
SM3_CTX* state(EVP_MD_CTX* ctx) { return static_cast<SM3_CTX*>(EVP_MD_CTX_md_data(ctx)); }

int init(EVP_MD_CTX* ctx) { return SM3_Init(state(ctx)); }
int update(EVP_MD_CTX* ctx, const void* data, size_t count) { return SM3_Update(state(ctx), data, count); }
int final(EVP_MD_CTX* ctx, unsigned char* md) { return SM3_Final(state(ctx), md); }

crypto::EvpMdMethPtr makeRecord() {
  crypto::EvpMdMethPtr md(EVP_MD_meth_new(kNidSm3, 0));
  if (!md || EVP_MD_meth_set_result_size(md.get(), static_cast<int>(kSm3DigestLength)) != 1 ||
      EVP_MD_meth_set_input_blocksize(md.get(), static_cast<int>(kSm3BlockLength)) != 1 ||
      EVP_MD_meth_set_app_datasize(md.get(), kContextSize) != 1 || EVP_MD_meth_set_flags(md.get(), 0) != 1 ||
      EVP_MD_meth_set_init(md.get(), init) != 1 || EVP_MD_meth_set_update(md.get(), update) != 1 ||
      EVP_MD_meth_set_final(md.get(), final) != 1) {
    return nullptr;
  }
  return md;
}

}  // namespace

const EVP_MD* EVP_veil_sm3() {
  static const crypto::EvpMdMethPtr sm3_md = makeRecord();
  return sm3_md.get();
}

}  // namespace nationalcipher
