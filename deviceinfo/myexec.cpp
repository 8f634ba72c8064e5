#include "deviceinfo/myexec.h"

#include <cstdio>
#include <cstring>

#include "bsd/command_pipe.h"

namespace deviceinfo {

int myexec(const char* command, std::vector<std::string>& lines) {
  lines.clear();
  FILE* output = bsd_process::popen(command, "r");
  if (output == nullptr) return -1;
  char piece[1024];
  while (std::fgets(piece, sizeof piece, output) != nullptr) {
    std::size_t length = std::strlen(piece);
    if (length > 0 && piece[length - 1] == '\n') piece[--length] = '\0';
    // Past the limit the output is still read to its end, so that the
    // command is never left blocked on a full pipe.
    if (lines.size() < kMaxCommandLines) lines.emplace_back(piece, length);
  }
  bsd_process::pclose(output);
  return static_cast<int>(lines.size());
}

}  // namespace deviceinfo
