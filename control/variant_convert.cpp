/*
 * Each reader accepts only its own variant type tag, so an int32 never reads as a double or the
 * reverse. truncatedInt32Of is the one reader that takes both. Results go into host-allocated
 * memory that the host releases with the variant.
 */
#include "control/variant_convert.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "plugin/host_services.h"

namespace veilfield {

std::optional<int32_t> int32Of(const NPVariant* v) {
  if (v == nullptr || v->type != NPVariantType_Int32) return std::nullopt;
  return v->value.intValue;
}

std::optional<double> doubleOf(const NPVariant* v) {
  if (v == nullptr || v->type != NPVariantType_Double) return std::nullopt;
  return v->value.doubleValue;
}

std::optional<std::string_view> bytesOf(const NPVariant* v) {
  if (v == nullptr || v->type != NPVariantType_String) return std::nullopt;
  const NPString& s = v->value.stringValue;
  // A string variant with no character pointer counts as a present but empty string, distinct from
  // a non-string.
  if (s.UTF8Characters == nullptr) return std::string_view();
  return std::string_view(s.UTF8Characters, s.UTF8Length);
}

std::optional<int32_t> truncatedInt32Of(const NPVariant* v) {
  // An int32 is returned as it is, without passing through a double.
  if (std::optional<int32_t> i = int32Of(v)) return i;
  std::optional<double> d = doubleOf(v);
  if (!d) return std::nullopt;
  // Not-a-number fails both comparisons and lands here too. Examples: 3.9 gives 3, -2147483648.7
  // gives -2147483648, and 2147483648.0 gives -2147483648.
  if (!(*d > -2147483649.0 && *d < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(*d);  // inside the range: truncation is defined
}

int32_t decimalPrefix(std::string_view text) {
  std::size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t magnitude = 0;
  // 2^31 is the cap, so "-2147483648" reads exactly while larger magnitudes cannot overflow the
  // int64.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Example: "99999999999" caps at 2^31 and returns 2147483647, and "-99999999999" returns
    // -2147483648. " +12ab" gives 12.
    if (magnitude > kLimit) magnitude = kLimit;  // saturated; keep reading digits
  }
  if (negative) return static_cast<int32_t>(-magnitude);  // -2^31 at most
  return magnitude >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

int32_t positiveOrZero(int32_t value) { return value > 0 ? value : 0; }

int32_t positiveOrZero(double value) {
  // Zero, negative zero and negatives all fail "value > 0" and give 0.
  if (std::isnan(value) || !(value > 0)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // in (0, 2^31): truncation is defined
}

void setStringResult(NPVariant* result, std::string_view text) {
  // The size must stay below UINT32_MAX so that size + 1 fits the host allocator's uint32 count.
  if (result == nullptr || text.empty() || text.size() >= UINT32_MAX) return;
  auto* copy = static_cast<char*>(NPN_MemAlloc(static_cast<uint32_t>(text.size() + 1)));
  if (copy == nullptr) return;
  // The page sees the text up to its first zero byte; nothing after it is
  // copied into the host's block.
  std::size_t upToZero = text.find('\0');
  if (upToZero == std::string_view::npos) upToZero = text.size();
  // Zeroing the whole block leaves every byte after the copied prefix zero, the terminator
  // included.
  std::memset(copy, 0, text.size() + 1);
  std::memcpy(copy, text.data(), upToZero);
  result->type = NPVariantType_String;
  result->value.stringValue.UTF8Characters = copy;
  result->value.stringValue.UTF8Length = static_cast<uint32_t>(upToZero);
}

void setInt32Result(NPVariant* result, int32_t value) {
  if (result == nullptr) return;
  result->type = NPVariantType_Int32;
  result->value.intValue = value;
}

}  // namespace veilfield
