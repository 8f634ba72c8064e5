/*
 * Counts matches by repeated find, restarting one step past each hit; an empty needle steps by
 * one.
 */
#include "crypto/countsubstr.h"

namespace crypto {

int countsubstr(std::string_view text, std::string_view sub) noexcept {
  const std::size_t step = sub.empty() ? 1 : sub.size();
  int count = 0;
  for (std::size_t at = text.find(sub); at != std::string_view::npos; at = text.find(sub, at + step)) ++count;
  return count;
}

}  // namespace crypto
