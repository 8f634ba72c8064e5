#include "control/output_methods.h"
#include "control/output_steps.h"
#include "control/variant_convert.h"
#include "crypto/md5_hex_digest.h"
#include "foundation/ns_string.h"
#include "foundation/text_wipe.h"

namespace veilfield {

// The typed text wrapped under the session key derived from input1 (no key
// material derives the key of 32 zero bytes).
void get_output1(MethodCall& call) {
  std::optional<ns_string::WipedString> text = textForOutput(call.obj, true);
  if (!text) return;
  setStringResult(call.result, wrapUnderSessionKey(call.obj, text->view()));
}

// The MD5 digest of the typed text's UTF-8 bytes, in upper-case hex.
void get_output2(MethodCall& call) {
  std::optional<ns_string::WipedText> text = checkedTypedText(call.obj, true);
  if (!text) return;
  setStringResult(call.result, ns_string::utf8UpToFirstZero(crypto::md5HexDigest(text->text())).view());
}

}  // namespace veilfield
