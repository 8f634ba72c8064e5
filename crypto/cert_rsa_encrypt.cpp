#include "crypto/cert_rsa_encrypt.h"

#include <openssl/pem.h>

#include <climits>

#include "crypto/openssl_ptr.h"
#include "crypto/rsa_public_encrypt.h"

namespace crypto {

namespace {

// Pass-phrase callback that never supplies one: without it the library would
// prompt on the controlling terminal for a PEM block marked as encrypted.
int refusePassphrase(char*, int, int, void*) { return 0; }

}  // namespace

std::string CertRsaEncrypt(std::string_view pem, std::string_view data, int padding) noexcept {
  if (data.empty() || pem.empty() || pem.size() > INT_MAX) return {};
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || BIO_write(bio.get(), pem.data(), static_cast<int>(pem.size())) <= 0) return {};
  X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, refusePassphrase, nullptr));
  if (!cert) return {};
  EvpPkeyPtr key(X509_get_pubkey(cert.get()));
  if (!key) return {};
  return rsaPublicEncrypt(key.get(), data, padding);
}

}  // namespace crypto
