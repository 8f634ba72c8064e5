// Text helpers of the device facts: splitting lists and replacing parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace deviceinfo {

// splitstring appends to `list` (not cleared first) the non-empty pieces of
// `text` between `delimiter`s, in order: "a,,b," gives a and b.
void splitstring(std::string_view text, char delimiter, std::vector<std::string>& list);

// replace_all replaces every occurrence of `search` in `text`, from the
// start, by `replacement` and answers `text`. The search goes on after each
// replacement, so a replacement that contains `search` is not replaced again;
// an empty `search` changes nothing.
std::string& replace_all(std::string& text, std::string_view search, std::string_view replacement);

}  // namespace deviceinfo
