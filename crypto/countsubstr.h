// Counting the occurrences of a separator in a text.
#pragma once

#include <string_view>

namespace crypto {

// countsubstr returns the number of non-overlapping occurrences of `sub` in
// `text`, searching on from the end of each one found. An empty `sub` is found
// at every position, so it counts text.size() + 1.
int countsubstr(std::string_view text, std::string_view sub) noexcept;

}  // namespace crypto
