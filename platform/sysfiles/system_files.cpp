#include "sysfiles/system_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sysfiles/system_files_seam.h"

namespace {

std::filesystem::path& root() {
  static std::filesystem::path r = "/";
  return r;
}

}  // namespace

namespace system_files {

std::filesystem::path pathOf(std::string_view absolute) {
  while (!absolute.empty() && absolute.front() == '/') absolute.remove_prefix(1);
  return root() / std::filesystem::path(absolute);
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Opened without blocking and taken only when it is a regular file: a FIFO
  // (or a device) where an attribute should be would otherwise hold the
  // caller in open() or read() for as long as nothing writes to it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::string bytes(maxBytes, '\0');
  std::size_t filled = 0;
  while (filled < maxBytes) {
    const ssize_t n = ::read(fd, bytes.data() + filled, maxBytes - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

std::optional<std::string> readValue(const std::filesystem::path& path) {
  std::optional<std::string> text = readFile(path, 4096);
  if (!text) return std::nullopt;
  std::size_t end = text->find('\n');
  if (end != std::string::npos) text->resize(end);
  while (!text->empty() && (text->back() == ' ' || text->back() == '\t' || text->back() == '\r')) text->pop_back();
  return text;
}

}  // namespace system_files

namespace system_files_seam {

void setRoot(const std::filesystem::path& r) { root() = r; }
void reset() { root() = "/"; }

}  // namespace system_files_seam
