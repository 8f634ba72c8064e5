/*
 * Two string helpers that work on a caller's text in place or append to a caller's list, keeping
 * no state.
 */
#include "deviceinfo/text_pieces.h"

namespace deviceinfo {

void splitstring(std::string_view text, char delimiter, std::vector<std::string>& list) {
  std::size_t start = text.find_first_not_of(delimiter);
  while (start != std::string_view::npos) {
    std::size_t end = text.find(delimiter, start);
    if (end == std::string_view::npos) {
      list.emplace_back(text.substr(start));
      return;
    }
    list.emplace_back(text.substr(start, end - start));
    // A run of delimiters is skipped at once, so no empty piece is ever added.
    start = text.find_first_not_of(delimiter, end);
  }
}

std::string& replace_all(std::string& text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return text;
  std::size_t at = text.find(search);
  while (at != std::string::npos) {
    text.replace(at, search.size(), replacement);
    // Resuming after the inserted text keeps a replacement such as "a" by "aa" from looping
    // forever.
    at = text.find(search, at + replacement.size());
  }
  return text;
}

}  // namespace deviceinfo
