// The platform's CoreFoundation time zones.
#pragma once

#include "corefoundation/cf_base.h"
#include "corefoundation/cf_locale.h"
#include "corefoundation/cf_string.h"

typedef const struct CFTimeZoneOpaque* CFTimeZoneRef;
typedef CFIndex CFTimeZoneNameStyle;

enum : CFTimeZoneNameStyle {
  kCFTimeZoneNameStyleStandard = 0,
  kCFTimeZoneNameStyleShortStandard = 1,
  kCFTimeZoneNameStyleDaylightSaving = 2,
  kCFTimeZoneNameStyleShortDaylightSaving = 3,
  kCFTimeZoneNameStyleGeneric = 4,
  kCFTimeZoneNameStyleShortGeneric = 5,
};

// CFTimeZoneCopySystem answers the system time zone; the caller owns it.
CFTimeZoneRef CFTimeZoneCopySystem();

// CFTimeZoneCopyLocalizedName answers the zone's name in `style` for `locale`
// (e.g. "Central European Time" for Europe/Paris, generic style, en-US), or
// null when there is none (an unknown zone, or no names available). The
// caller owns the string.
CFStringRef CFTimeZoneCopyLocalizedName(CFTimeZoneRef zone, CFTimeZoneNameStyle style, CFLocaleRef locale);
