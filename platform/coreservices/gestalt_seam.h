// Test and host control over the system-version answers. By default the
// version is read from the running kernel's release (uname), e.g. "6.1.0"
// answers 6, 1, 0.
#pragma once

namespace gestalt_seam {

// Answer this version from now on instead of the kernel's.
void setSystemVersion(int major, int minor, int bugfix);
// Make every query fail (true) or answer again (false).
void setFailing(bool failing);
// Back to the kernel's version, not failing.
void reset();

}  // namespace gestalt_seam
