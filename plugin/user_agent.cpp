/*
 * Keeps the host's user agent in two process-wide forms: a fixed buffer that each copy zero-fills
 * and rewrites, and a heap string made once and kept until released.
 */
#include "plugin/user_agent.h"

#include <cstring>
#include <new>

#include "foundation/ns_string.h"
#include "plugin/host_services.h"

namespace veilfield {

char g_uabuf[kUserAgentBufferSize] = {};
icu::UnicodeString* browserUAString = nullptr;

void copyUserAgent(NPP instance) {
  const char* agent = NPN_UserAgent(instance);
  if (agent == nullptr) return;
  std::memset(g_uabuf, 0, sizeof g_uabuf);
  // After the memset at most 4095 bytes are copied, so byte 4095 stays zero and g_uabuf is always
  // terminated; a longer agent is cut.
  std::size_t length = strnlen(agent, kUserAgentBufferSize - 1);
  std::memcpy(g_uabuf, agent, length);
}

void keepBrowserUAString(NPP instance) {
  if (browserUAString != nullptr) return;
  const char* agent = NPN_UserAgent(instance);
  if (agent == nullptr) return;
  try {
    browserUAString = new icu::UnicodeString(ns_string::fromASCII(agent, std::strlen(agent)));
  } catch (const std::bad_alloc&) {
    // On allocation failure the pointer stays null, so a later call tries again.
    browserUAString = nullptr;
  }
}

void releaseBrowserUAString() {
  delete browserUAString;
  browserUAString = nullptr;
}

}  // namespace veilfield
