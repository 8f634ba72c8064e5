// The platform's user defaults, as far as the preferred-language list
// "AppleLanguages" goes (the only default read here).
//
// In this stand-in the list comes from the user's locale settings. The
// locale that messages follow is the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty; when it is the C/POSIX locale, unset, or no
// locale name at all (e.g. "_"), there is no language. Otherwise the list is
// the entries of LANGUAGE (separated by ":"), then that locale, each as a
// language tag ("de_CH.UTF-8" gives "de-CH"), without repeats or entries that
// are no locale name.
#pragma once

#include <unicode/unistr.h>

#include <optional>
#include <string_view>
#include <vector>

class NSUserDefaults {
 public:
  static NSUserDefaults& standardUserDefaults();

  // objectForKey answers the list kept under `key`, or nullopt when the
  // default is not set (every key but "AppleLanguages", and that one when
  // the user has no language settings).
  std::optional<std::vector<icu::UnicodeString>> objectForKey(std::string_view key) const;
};
