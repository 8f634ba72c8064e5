// Test control over the key text that GetCertByID answers for id 1.
#pragma once

#include <string>

namespace crypto::cert_by_id_seam {

// Answer `keyText` for id 1 from now on instead of the built-in text.
void installKeyText(std::string keyText);
// Back to the built-in text.
void reset();

}  // namespace crypto::cert_by_id_seam
