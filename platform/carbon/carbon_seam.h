// Test view of the Carbon stand-in: which input sources were looked up,
// selected and released, which is current, how many references are still
// out, and control over the event time and the installed sources.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace carbon_seam {

// The identifier of the source installed for "en".
inline constexpr const char* kEnglishSourceID = "com.apple.keylayout.US";

// The input-source calls made while recording was on, in order:
//   "TISCopyInputSourceForLanguage en" (followed by " -> " and the source's
//     identifier, or " -> null" when none is installed),
//   "TISSelectInputSource <identifier>" (or "TISSelectInputSource null"),
//   "CFRelease <identifier>".
std::vector<std::string> calls();
// Recording of the calls is off at the start and never turned on by the
// plug-in; turning it off empties the log.
void setRecording(bool on);
// The identifier of the source last selected; empty when none was selected
// since reset().
std::string currentInputSource();
// References handed out by TISCopyInputSourceForLanguage and not yet released.
std::size_t liveInputSources();

// Installs or removes the source for a language. A removed "en" makes
// TISCopyInputSourceForLanguage("en") answer null.
void setInputSourceAvailable(std::string_view language, bool available);

// GetCurrentEventTime answers `seconds` from now on.
void setCurrentEventTime(double seconds);

// Forgets the calls and the current source, installs only "en" again and lets
// the event time follow the clock. References still out stay counted;
// recording stays on or off as it was.
void reset();

}  // namespace carbon_seam
