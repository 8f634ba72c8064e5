// Random test data from OpenSSL's generator.
#pragma once

#include <openssl/rand.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace smref {

inline std::string randomBytes(std::size_t n) {
  std::string out(n, '\0');
  if (n != 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
    throw std::runtime_error("RAND_bytes");
  }
  return out;
}

}  // namespace smref
