// The MD5 digest (RFC 1321) of a text as upper-case hex.
#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace crypto {

// md5hex returns the MD5 digest of `bytes` as 32 upper-case hex digits, most
// significant digest byte first; an empty string only if the digest or memory
// fails. Never throws.
std::string md5hex(std::string_view bytes) noexcept;

// md5HexDigest returns md5hex of the UTF-8 bytes of `text` up to the first zero
// byte, as a new platform string of 32 characters (empty on failure).
icu::UnicodeString md5HexDigest(const icu::UnicodeString& text) noexcept;

}  // namespace crypto
