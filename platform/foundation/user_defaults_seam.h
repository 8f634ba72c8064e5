// Test control over the user's preferred languages.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace user_defaults_seam {

// "AppleLanguages" answers `languages` (nullopt: the default is not set).
void setPreferredLanguages(std::optional<std::vector<std::string>> languages);
// Back to the user's locale settings.
void reset();

}  // namespace user_defaults_seam
