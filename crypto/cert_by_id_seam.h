// Test control over the key text that GetCertByID answers for id 1.
#pragma once

#include <string>

namespace crypto::cert_by_id_seam {

// installKeyText makes GetCertByID(1) answer `keyText` from now on instead of
// the built-in text (a copy is kept).
void installKeyText(std::string keyText);
// reset makes GetCertByID(1) answer the built-in text again.
void reset();

}  // namespace crypto::cert_by_id_seam
