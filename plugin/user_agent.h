// The process-wide copies of the host's user agent.
#pragma once

#include <unicode/unistr.h>

#include <cstddef>

#include "npapi/npapi.h"

namespace veilfield {

constexpr std::size_t kUserAgentBufferSize = 4096;

// The user agent as the last new instance read it: at most 4095 characters,
// the rest zero. The fingerprint reads it.
extern char g_uabuf[kUserAgentBufferSize];

// The user agent as an ASCII string, kept once by the first CoreGraphics
// instance and released at shutdown.
extern icu::UnicodeString* browserUAString;

// Copies the host's user agent for the instance into g_uabuf; a host that
// offers none, or answers no text, leaves the buffer as it was.
void copyUserAgent(NPP instance);
// Keeps the user agent in browserUAString when it is not kept yet.
void keepBrowserUAString(NPP instance);
void releaseBrowserUAString();

}  // namespace veilfield
