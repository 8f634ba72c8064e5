#include "clock/local_zone.h"

#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace local_zone {

namespace {

namespace fs = std::filesystem;

// A zone file is one the C library takes: it starts with the magic "TZif".
bool isZoneFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  return file.read(magic, sizeof magic) && std::string_view(magic, sizeof magic) == "TZif";
}

// A zone the time-zone services know by `id` (not a custom offset).
bool isKnownZone(const std::string& id) {
  if (id.empty()) return false;
  icu::UnicodeString canonical;
  UBool systemID = false;
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(id), canonical, systemID, status);
  return U_SUCCESS(status) && systemID;
}

// "Asia/Tokyo" for ".../zoneinfo/Asia/Tokyo" and ".../zoneinfo/posix/Asia/Tokyo";
// empty when the path has no zoneinfo directory.
std::string nameUnderZoneinfo(const fs::path& path) {
  std::string text = path.lexically_normal().generic_string();
  std::size_t at = text.rfind("/zoneinfo/");
  if (at == std::string::npos) return {};
  std::string name = text.substr(at + std::string_view("/zoneinfo/").size());
  for (std::string_view prefix : {"posix/", "right/"})
    if (name.compare(0, prefix.size(), prefix) == 0) return name.substr(prefix.size());
  return name;
}

// The name of the zone file the C library reads for `setting` (TZ's value, or
// null when TZ is unset), when it reads one and the zone is known.
std::optional<std::string> zoneFileName(const char* setting) {
  std::string_view value = setting == nullptr ? "/etc/localtime" : *setting == '\0' ? "Universal" : setting;
  if (!value.empty() && value.front() == ':') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  fs::path file(value);
  std::vector<std::string> names;
  if (file.is_relative()) {
    const char* dir = std::getenv("TZDIR");
    file = fs::path(dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo") / file;
    names.push_back(fs::path(value).lexically_normal().generic_string());
  }
  if (!isZoneFile(file)) return std::nullopt;
  names.push_back(nameUnderZoneinfo(file));
  std::error_code ec;
  fs::path target = fs::canonical(file, ec);
  if (!ec) names.push_back(nameUnderZoneinfo(target));
  for (const std::string& name : names)
    if (isKnownZone(name)) return name;
  if (setting == nullptr) {
    // /etc/localtime copied rather than linked: the platform's own search of
    // the zone files finds which one it is.
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    std::string name;
    if (host) host->getID(id).toUTF8String(name);
    if (isKnownZone(name)) return name;
  }
  return std::nullopt;
}

// "GMT+05:30", "GMT-03:00", "GMT+05:30:15" for an offset east of UTC in seconds.
std::string offsetID(long offset) {
  char sign = offset < 0 ? '-' : '+';
  unsigned long magnitude = offset < 0 ? 0UL - static_cast<unsigned long>(offset) : static_cast<unsigned long>(offset);
  char text[32];
  unsigned long hours = magnitude / 3600, minutes = magnitude / 60 % 60, seconds = magnitude % 60;
  if (seconds != 0)
    std::snprintf(text, sizeof text, "GMT%c%02lu:%02lu:%02lu", sign, hours, minutes, seconds);
  else
    std::snprintf(text, sizeof text, "GMT%c%02lu:%02lu", sign, hours, minutes);
  return text;
}

}  // namespace

std::string localZoneID(std::time_t now) {
  tzset();
  if (std::optional<std::string> name = zoneFileName(std::getenv("TZ"))) return *name;
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  return offsetID(local.tm_gmtoff);
}

}  // namespace local_zone
