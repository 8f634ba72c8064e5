// The system clock, local-time conversion and the system time zone: the C
// library's time and localtime, and the zone the platform's time-zone
// services report.
#pragma once

#include <unicode/unistr.h>

#include <ctime>

namespace system_time {

// now answers the current calendar time, as time() does.
std::time_t now();

// localTime breaks `t` down in the system time zone, as localtime() does;
// false when it cannot (then `out` is unspecified).
bool localTime(std::time_t t, std::tm& out);

// zoneID answers the identifier of the system time zone: the zone localTime
// follows, e.g. "Europe/Paris", or its offset from UTC ("GMT+05:30") where
// the zone has no name (local_zone.h).
icu::UnicodeString zoneID();

// zoneNamesAvailable is false while the platform gives no names of zones.
bool zoneNamesAvailable();

}  // namespace system_time
