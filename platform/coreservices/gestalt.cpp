/*
 * Answers the system-version selectors from either a version a test has set or the numbers read
 * from the kernel's release text, and can be made to fail every query. Gestalt and the seam
 * functions share one process-wide state, made on first use; unless a version is set, the kernel
 * is asked again on each query.
 */
#include "coreservices/gestalt.h"

#include <sys/utsname.h>

#include <array>
#include <cstdlib>

#include "coreservices/gestalt_seam.h"

namespace {

struct GestaltState {
  bool overridden = false;
  bool failing = false;
  std::array<int, 3> version{0, 0, 0};
};

GestaltState& state() {
  static GestaltState s;
  return s;
}

// Reads up to three dot-separated numbers from the kernel release text;
// missing parts answer 0.
std::array<int, 3> kernelVersion() {
  std::array<int, 3> v{0, 0, 0};
  struct utsname info {};
  if (uname(&info) != 0) return v;
  const char* p = info.release;
  for (int& part : v) {
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    if (end == p) break;
    // Numbers outside 0 to 1000000 answer 0 rather than being narrowed to int, e.g. "99999999.2"
    // answers 0, 2, 0.
    part = (n < 0 || n > 1000000) ? 0 : static_cast<int>(n);
    // Anything but a dot ends the reading, so "6.1.0-rc" answers 6, 1, 0 and "6-x" answers 6, 0,
    // 0.
    if (*end != '.') break;
    p = end + 1;
  }
  return v;
}

}  // namespace

OSErr Gestalt(OSType selector, SInt32* response) {
  if (response == nullptr) return gestaltUndefSelectorErr;
  const GestaltState& s = state();
  // Failing is checked first, so it wins over a set version.
  if (s.failing) return gestaltUndefSelectorErr;
  std::array<int, 3> v = s.overridden ? s.version : kernelVersion();
  switch (selector) {
    case gestaltSystemVersionMajor: *response = v[0]; return noErr;
    case gestaltSystemVersionMinor: *response = v[1]; return noErr;
    case gestaltSystemVersionBugFix: *response = v[2]; return noErr;
    default: return gestaltUndefSelectorErr;
  }
}

namespace gestalt_seam {

void setSystemVersion(int major, int minor, int bugfix) {
  state().overridden = true;
  state().version = {major, minor, bugfix};
}

void setFailing(bool failing) { state().failing = failing; }

void reset() { state() = GestaltState{}; }

}  // namespace gestalt_seam
