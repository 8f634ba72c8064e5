/*
 * Writes the length with to_chars into a buffer sized for any size_t, puts a 0 before it below
 * ten, then appends the bytes into reserved room.
 */
#include "crypto/length_prefixed_field.h"

#include <charconv>
#include <limits>

namespace crypto {

ns_string::WipedString lengthPrefixedField(std::size_t length, std::string_view bytes) {
  char digits[std::numeric_limits<std::size_t>::digits10 + 2];
  char* end = std::to_chars(digits, digits + sizeof digits, length).ptr;
  ns_string::WipedString field;
  field.reserve(static_cast<std::size_t>(end - digits) + 1 + bytes.size());
  if (length < 10) field.push_back('0');
  field.append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  field.append(bytes);
  return field;
}

}  // namespace crypto
