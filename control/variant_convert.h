// The one place where values cross between the page and C++: page values
// (NPVariant) become C++ values, with the rules the settings need, and C++
// values become the results handed back to the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "npapi/npruntime.h"

namespace veilfield {

// The value when the variant is an int32; nullopt for every other type.
std::optional<int32_t> int32Of(const NPVariant* v);
// The value when the variant is a double; nullopt for every other type.
std::optional<double> doubleOf(const NPVariant* v);
// The string's bytes (exactly its count, not zero-terminated) when the variant
// is a string; nullopt for every other type. A null pointer reads as empty.
std::optional<std::string_view> bytesOf(const NPVariant* v);

// truncatedInt32Of reads a number argument: an int32 as it is, a double
// truncated toward zero. A double that is not a number or lies beyond the
// int32 range gives -2147483648. nullopt for every other type.
std::optional<int32_t> truncatedInt32Of(const NPVariant* v);

// decimalPrefix reads a number as the C library's atoi does (leading white
// space, an optional sign, decimal digits up to the first other character; no
// digits give 0), reading no further than the view. Values beyond the int32
// range saturate at its limits.
int32_t decimalPrefix(std::string_view text);

// positiveOrZero: values above 0 are kept (doubles truncated toward zero),
// everything else gives 0. Not-a-number gives 0, and a double of 2^31 or more
// gives -2147483648, the value the settings have always stored for it.
int32_t positiveOrZero(int32_t value);
int32_t positiveOrZero(double value);

// setStringResult hands back a string result: a copy in host memory of the
// text up to its first zero byte, with a terminating zero. An empty text, or
// no memory, leaves the result slot as it was.
void setStringResult(NPVariant* result, std::string_view text);
// setInt32Result hands back an int32 result.
void setInt32Result(NPVariant* result, int32_t value);

}  // namespace veilfield
