// Test control over the clock and the system time zone.
#pragma once

#include <ctime>
#include <string>

namespace system_time_seam {

// The clock stands still at `t` from now on.
void setNow(std::time_t t);
// The system time zone is `id` (an Olson identifier such as "Asia/Tokyo"),
// both for local time and for the zone's names.
void setZone(const std::string& id);
// Make local-time conversion fail (true) or work again (false).
void setLocalTimeFailing(bool failing);
// Make the zone's localized names unavailable (true) or available (false).
void setZoneNamesFailing(bool failing);
// Back to the real clock and zone.
void reset();

}  // namespace system_time_seam
