// The page's SM2 public-key text in its two forms: two hexadecimal
// coordinates joined by "|" or ",", or the base64 text of a DER certificate.
#pragma once

#include <string_view>

#include "crypto/openssl_ptr.h"

namespace nationalcipher {

// readSm2KeyText returns the SM2 public key named by `keyText`, or null.
// Coordinate form: the text has odd length, its middle character is "|" or ","
// and occurs exactly once. It is split at its first "," or "|"; each half is
// read by its leading hex digits (either case; BN_hex2bn) and the point must
// be a valid SM2 public key. Every other text is the certificate form: its
// base64 decoding must be a DER certificate whose public key is an uncompressed
// SM2 point. Never throws.
crypto::EcKeyPtr readSm2KeyText(std::string_view keyText) noexcept;

}  // namespace nationalcipher
