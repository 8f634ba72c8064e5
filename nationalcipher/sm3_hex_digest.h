// The SM3 digest of a byte string as upper-case hex, through the SM3 record.
#pragma once

#include <string>
#include <string_view>

namespace nationalcipher {

// sm3hex returns the SM3 digest of `bytes` as 64 upper-case hex digits, most
// significant digest byte first; an empty string only if the digest or memory
// fails. Never throws.
std::string sm3hex(std::string_view bytes) noexcept;

}  // namespace nationalcipher
