/*
 * Encrypts bytes with SM4-ECB through an OpenSSL cipher context and returns the cipher text as
 * base64. The key is text that crypto::wrappingKeyText derives from the key material. wrapWithSm4
 * turns every exception into an empty string, and sm4EcbEncrypt reports failure the same way.
 */
#include "nationalcipher/sm4_wrap.h"

#include <openssl/evp.h>

#include <climits>

#include "crypto/base64.h"
#include "crypto/openssl_ptr.h"
#include "crypto/session_key.h"
#include "nationalcipher/e_sm4.h"
#include "platform/foundation/text_wipe.h"

namespace nationalcipher {

namespace {

// The IV handed to the cipher set-up; SM4-ECB takes none, so it has no effect.
constexpr unsigned char kIv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// SM4-ECB with PKCS#7 padding of `data` under the first 16 bytes of `key`.
std::string sm4EcbEncrypt(std::string_view data, const unsigned char* key) {
  crypto::EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  const EVP_CIPHER* cipher = EVP_veil_sm4_ecb();
  // The INT_MAX - 16 bound keeps both the int length passed to EVP_EncryptUpdate and the padded
  // output size within int.
  if (!ctx || cipher == nullptr || data.size() > static_cast<std::size_t>(INT_MAX) - 16) return {};
  // PKCS#7 adds 1 to 16 bytes, so n + 16 bytes always hold the cipher text; for example, 20 bytes
  // of data give 32.
  std::string out(data.size() + 16, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int updated = 0;
  int finished = 0;
  if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, key, kIv) != 1 || EVP_CIPHER_CTX_set_padding(ctx.get(), 1) != 1 ||
      EVP_EncryptUpdate(ctx.get(), o, &updated, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), o + updated, &finished) != 1 || updated + finished <= 0) {
    return {};
  }
  // Shrinks the buffer to the bytes that update and final actually wrote.
  out.resize(static_cast<std::size_t>(updated + finished));
  return out;
}

}  // namespace

std::string wrapWithSm4(std::string_view data, std::span<const uint8_t> keymaterial) noexcept {
  try {
    const ns_string::WipedString key = crypto::wrappingKeyText(keymaterial);
    // The cipher reads the first 16 bytes of the key text as the SM4 key.
    const std::string cipherText = sm4EcbEncrypt(data, reinterpret_cast<const unsigned char*>(key.data()));
    // An empty cipher text means failure, so it is passed on as empty rather than encoded.
    return cipherText.empty() ? std::string() : crypto::Base64::encode64(cipherText);
  } catch (...) {
    return {};
  }
}

}  // namespace nationalcipher
