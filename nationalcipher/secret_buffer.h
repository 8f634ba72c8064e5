// A zero-filled byte buffer from OpenSSL's allocator that is wiped when freed,
// for key streams, shared points and plaintext copies. It is WipedString's
// idea for code that OpenSSL calls back (the SM2 key method): running out of
// memory shows as ok() == false instead of an exception, which must not
// unwind through OpenSSL's frames.
#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <span>

namespace nationalcipher {

class SecretBuffer {
 public:
  // A buffer of `size` zero bytes; check ok() before use (false when out of memory).
  explicit SecretBuffer(std::size_t size)
      : size_(size), data_(static_cast<unsigned char*>(OPENSSL_zalloc(size == 0 ? 1 : size))) {}
  ~SecretBuffer() { OPENSSL_clear_free(data_, size_); }
  SecretBuffer(const SecretBuffer&) = delete;
  SecretBuffer& operator=(const SecretBuffer&) = delete;

  bool ok() const { return data_ != nullptr; }
  unsigned char* data() { return data_; }
  std::size_t size() const { return size_; }
  std::span<unsigned char> span() { return {data_, size_}; }

 private:
  std::size_t size_;
  unsigned char* data_;
};

}  // namespace nationalcipher
