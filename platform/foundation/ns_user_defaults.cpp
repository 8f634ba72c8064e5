#include "foundation/ns_user_defaults.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/user_defaults_seam.h"

namespace {

struct DefaultsState {
  bool seeded = false;
  std::optional<std::vector<std::string>> languages;
};

DefaultsState& state() {
  static DefaultsState s;
  return s;
}

// "de_CH.UTF-8@euro" gives "de-CH"; "C" and "POSIX" give nothing.
std::string languageTag(std::string locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") return {};
  std::replace(locale.begin(), locale.end(), '_', '-');
  return locale;
}

std::vector<std::string> languagesFromEnvironment() {
  std::vector<std::string> found;
  auto add = [&found](const std::string& locale) {
    std::string tag = languageTag(locale);
    if (!tag.empty() && std::find(found.begin(), found.end(), tag) == found.end()) found.push_back(tag);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string text = list;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find(':', start);
      if (end == std::string::npos) end = text.size();
      add(text.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name)) add(value);
  return found;
}

}  // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
  static NSUserDefaults defaults;
  return defaults;
}

std::optional<std::vector<icu::UnicodeString>> NSUserDefaults::objectForKey(std::string_view key) const {
  if (key != "AppleLanguages") return std::nullopt;
  std::optional<std::vector<std::string>> languages =
      state().seeded ? state().languages : std::optional(languagesFromEnvironment());
  if (!languages || (!state().seeded && languages->empty())) return std::nullopt;
  std::vector<icu::UnicodeString> list;
  for (const std::string& l : *languages) list.push_back(icu::UnicodeString::fromUTF8(l));
  return list;
}

namespace user_defaults_seam {

void setPreferredLanguages(std::optional<std::vector<std::string>> languages) {
  state() = DefaultsState{true, std::move(languages)};
}
void reset() { state() = DefaultsState{}; }

}  // namespace user_defaults_seam
