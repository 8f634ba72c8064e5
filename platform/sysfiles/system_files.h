// The Linux system's own fact files (/sys, /proc, /run/udev) as the platform
// stand-ins read them. Every path is taken under a root that is "/" by
// default; tests move it to a tree of their own (system_files_seam.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace system_files {

// pathOf answers where the absolute system path `absolute` (e.g.
// "/sys/block") lies under the current root.
std::filesystem::path pathOf(std::string_view absolute);

// readFile answers the first `maxBytes` bytes of the file at `path` (a path
// already under the root), or nullopt when it cannot be opened or read or is
// no regular file (a FIFO, a device, a directory). It never waits for a
// writer.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes = 64 * 1024);

// readValue answers a one-value attribute file as sysfs writes it: its text
// without the trailing line break and blanks; nullopt when it cannot be read.
std::optional<std::string> readValue(const std::filesystem::path& path);

}  // namespace system_files
