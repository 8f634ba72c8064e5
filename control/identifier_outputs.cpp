#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/output_methods.h"
#include "control/output_steps.h"
#include "control/variant_convert.h"
#include "deviceinfo/cpu_identification.h"
#include "deviceinfo/device_fingerprint.h"
#include "deviceinfo/disk_serial.h"
#include "deviceinfo/nic_info.h"
#include "deviceinfo/platform_serial.h"
#include "foundation/ns_string.h"
#include "plugin/user_agent.h"

namespace veilfield {

namespace {

// The selector of get_output7 and get_output9: the one argument, a number;
// nullopt when there is not exactly one argument or it is not a number.
std::optional<int32_t> selectorOf(const MethodCall& call) {
  if (call.argCount != 1 || call.args == nullptr) return std::nullopt;
  return truncatedInt32Of(&call.args[0]);
}

// Hands back `bytes` wrapped under the session key of the object's input1.
void handBackWrapped(MethodCall& call, std::string_view bytes) {
  setStringResult(call.result, wrapUnderSessionKey(call.obj, bytes));
}

// A text that is not empty is handed back as its UTF-8 bytes (up to the
// first zero byte); otherwise there is no result. For get_output9 the text
// may be the typed text: its UTF-8 bytes wipe themselves.
void handBackText(MethodCall& call, const icu::UnicodeString& text) {
  if (text.isEmpty()) return;
  const ns_string::WipedString utf8 = ns_string::utf8UpToFirstZero(text);
  handBackWrapped(call, utf8.view());
}

// An identifier that is present is handed back as handBackText does.
void handBackIdentifier(MethodCall& call, const std::optional<icu::UnicodeString>& identifier) {
  if (identifier) handBackText(call, *identifier);
}

}  // namespace

// One hardware identifier by number: 0 the interfaces' addresses, 1 the
// processor identification, 2 the first disk's serial number.
void get_output7(MethodCall& call) {
  std::optional<int32_t> n = selectorOf(call);
  if (!n) return;
  switch (*n) {
    case 0: handBackIdentifier(call, deviceinfo::GetNicInfo()); break;
    case 1: handBackIdentifier(call, deviceinfo::GetCPUID()); break;
    case 2: handBackIdentifier(call, deviceinfo::GetHDSN()); break;
    default: break;
  }
}

// One hardware identifier by a numbering of its own (0 the interfaces'
// addresses, 1 the first disk's serial number, 2 the processor
// identification, 3 the machine's serial number), or for any other number the
// typed text itself, without the output-time check.
void get_output9(MethodCall& call) {
  std::optional<int32_t> n = selectorOf(call);
  if (!n) return;
  switch (*n) {
    case 0: handBackIdentifier(call, deviceinfo::GetNicInfo()); break;
    case 1: handBackIdentifier(call, deviceinfo::GetHDSN()); break;
    case 2: handBackIdentifier(call, deviceinfo::GetCPUID()); break;
    case 3: handBackIdentifier(call, deviceinfo::GetSystemSN()); break;
    default: handBackText(call, readTypedText(call.obj).text()); break;
  }
}

// The device fingerprint document, its final line break included.
void get_output20(MethodCall& call) {
  std::string document = deviceinfo::getdeviceinfo(std::string_view(g_uabuf, sizeof g_uabuf));
  if (document.empty()) return;
  handBackWrapped(call, document);
}

}  // namespace veilfield
