// UTF-8 validity, shared by the character splitter and the JSON writer.
#pragma once

#include <cstddef>
#include <string_view>

namespace veilhost {

// Length (1 to 4) of the valid UTF-8 sequence at the start of `s`, or 0 when
// `s` is empty or does not start with one (overlong forms, surrogates and
// values above U+10FFFF are not valid).
std::size_t utf8SequenceLength(std::string_view s);

}  // namespace veilhost
