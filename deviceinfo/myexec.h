// Running a shell command and collecting its output lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace deviceinfo {

// The most lines myexec keeps; the rest of a longer output is read and dropped.
inline constexpr std::size_t kMaxCommandLines = 4096;

// myexec clears `lines`, runs `command` through the shell and appends its
// output piece by piece: each piece is at most 1023 bytes (a longer line
// arrives as several), without its final line break, up to its first zero
// byte. Answers the number of lines kept, or -1 (with `lines` empty) when the
// command cannot be started.
int myexec(const char* command, std::vector<std::string>& lines);

}  // namespace deviceinfo
