// The length-prefixed field that several messages carry: a length written in
// decimal with at least two digits ("05", "100"), then the bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "foundation/text_wipe.h"

namespace crypto {

// lengthPrefixedField returns `length` in decimal with at least two digits,
// followed by `bytes` (usually the length is that of `bytes`; a caller may
// state it in other units). The bytes are typed text or made from it, so the
// field wipes itself. Throws only std::bad_alloc.
ns_string::WipedString lengthPrefixedField(std::size_t length, std::string_view bytes);

}  // namespace crypto
