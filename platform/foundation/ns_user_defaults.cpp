#include "foundation/ns_user_defaults.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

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

bool asciiLetters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool asciiDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The language tag of a locale name language[_territory][.codeset][@modifier]:
// "de_CH.UTF-8@euro" gives "de-CH", "pt" gives "pt". The language is two or
// three letters, the territory two letters or three digits; the C/POSIX
// locale ("C", "C.UTF-8", "POSIX") and anything else that is no such name
// ("_", "de_", "12_AB", "de-CH") give nothing.
std::optional<std::string> languageTag(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string_view language = locale.substr(0, locale.find('_'));
  if (language.size() < 2 || language.size() > 3 || !asciiLetters(language)) return std::nullopt;
  std::string tag;
  for (char c : language) tag += static_cast<char>(c | 0x20);
  if (language.size() == locale.size()) return tag;
  std::string_view territory = locale.substr(language.size() + 1);
  if (territory.size() == 2 && asciiLetters(territory)) {
    tag += '-';
    for (char c : territory) tag += static_cast<char>(c & ~0x20);
    return tag;
  }
  if (territory.size() == 3 && asciiDigits(territory)) return tag + "-" + std::string(territory);
  return std::nullopt;
}

// The locale that messages follow, chosen as POSIX does: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; none when all are unset or
// empty (the C locale).
std::optional<std::string_view> messagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string_view(value);
  }
  return std::nullopt;
}

std::vector<std::string> languagesFromEnvironment() {
  // The C/POSIX locale, or a name that is none, has no language; LANGUAGE is
  // then ignored too, as by the C library's message catalogues.
  std::optional<std::string_view> locale = messagesLocale();
  std::optional<std::string> localeTag = locale ? languageTag(*locale) : std::nullopt;
  if (!localeTag) return {};
  std::vector<std::string> found;
  auto add = [&found](const std::string& tag) {
    if (std::find(found.begin(), found.end(), tag) == found.end()) found.push_back(tag);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view text = list;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = std::min(text.find(':', start), text.size());
      if (std::optional<std::string> tag = languageTag(text.substr(start, end - start))) add(*tag);
      start = end + 1;
    }
  }
  add(*localeTag);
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
