// Test control over where the platform stand-ins read the system's fact files.
#pragma once

#include <filesystem>

namespace system_files_seam {

// Read "/sys/...", "/proc/..." and "/run/..." under `root` from now on.
void setRoot(const std::filesystem::path& root);
// Back to the real system ("/").
void reset();

}  // namespace system_files_seam
