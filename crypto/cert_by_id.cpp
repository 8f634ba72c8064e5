/*
 * GetCertByID answers id 1 from one function-local slot shared with the seam functions. While the
 * slot holds a text, that text is returned; otherwise the built-in constant is. Install and reset
 * therefore affect every later call.
 */
#include "crypto/cert_by_id.h"

#include <optional>
#include <utility>

#include "crypto/cert_by_id_seam.h"

namespace crypto {

namespace {

constexpr char kBuiltInKeyText[] =
    "QSLSGyFEWExF3hDq3HlEi3Dw6DaIu9Sv7QsHt7StQs5IaZh2YxFg3XeFx7VpOt6Jb8Aj2gBu0MpJn2AkAc6Ac7Mw5UlKn5Nx3HnRn9Wh7Mr3LvFd5S"
    "m8Qj6HjT4Fo8Qn6CyOn4On4Fy3hMt5YgLz0MzGx3Vc5Jc1CoCl0Qe5QbOi5Mk4Np0GHmBAYNT=";
// Guards the literal's length: 188 characters plus its terminating zero.
static_assert(sizeof kBuiltInKeyText == 188 + 1);

std::optional<std::string>& installedKeyText() {
  static std::optional<std::string> text;
  return text;
}

}  // namespace

std::string GetCertByID(int id) {
  if (id != 1) return {};
  const std::optional<std::string>& installed = installedKeyText();
  // Returns a fresh copy each time, so callers may change it freely.
  return installed ? *installed : std::string(kBuiltInKeyText);
}

namespace cert_by_id_seam {

void installKeyText(std::string keyText) { installedKeyText() = std::move(keyText); }

void reset() { installedKeyText().reset(); }

}  // namespace cert_by_id_seam

}  // namespace crypto
