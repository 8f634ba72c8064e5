#include "sysfiles/system_files.h"

#include <fstream>
#include <iterator>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(maxBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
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
