/*
 * Serves the clock, local-time conversion and zone identifier from one shared TimeState; its unset
 * fields mean the real clock and the C library's zone. The seam fills those fields, and reset
 * brings back a default-built state. zoneID looks up the zone at now(), so a fixed clock also
 * fixes that instant.
 */
#include "clock/system_time.h"

#include <unicode/timezone.h>

#include <memory>
#include <optional>
#include <string>

#include "clock/local_zone.h"
#include "clock/system_time_seam.h"

namespace {

struct TimeState {
  std::optional<std::time_t> now;
  std::optional<std::string> zone;
  bool localTimeFailing = false;
  bool zoneNamesFailing = false;
};

TimeState& state() {
  static TimeState s;
  return s;
}

}  // namespace

namespace system_time {

std::time_t now() { return state().now ? *state().now : std::time(nullptr); }

bool localTime(std::time_t t, std::tm& out) {
  if (state().localTimeFailing) return false;
  if (!state().zone) {
    // As localtime() does: the zone settings (TZ) as they are now.
    tzset();
    return localtime_r(&t, &out) != nullptr;
  }
  // A seeded zone: its offset at that instant, then the broken-down form of
  // the shifted time.
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*state().zone)));
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU takes milliseconds and, with local false, reads the instant as UTC. raw is the standard
  // offset and dst the daylight addition, both in milliseconds.
  zone->getOffset(static_cast<UDate>(t) * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return false;
  // For Asia/Tokyo, raw is 32400000 and dst is 0, so t moves 32400 seconds and gmtime_r yields
  // Tokyo's wall clock.
  std::time_t shifted = t + (raw + dst) / 1000;
  if (gmtime_r(&shifted, &out) == nullptr) return false;
  out.tm_isdst = dst != 0 ? 1 : 0;
  return true;
}

icu::UnicodeString zoneID() {
  return icu::UnicodeString::fromUTF8(state().zone ? *state().zone : local_zone::localZoneID(now()));
}

bool zoneNamesAvailable() { return !state().zoneNamesFailing; }

}  // namespace system_time

namespace system_time_seam {

void setNow(std::time_t t) { state().now = t; }
void setZone(const std::string& id) { state().zone = id; }
void setLocalTimeFailing(bool failing) { state().localTimeFailing = failing; }
void setZoneNamesFailing(bool failing) { state().zoneNamesFailing = failing; }
void reset() { state() = TimeState{}; }

}  // namespace system_time_seam
