/*
 * Implements locales and time zones as CFObjects wrapping an ICU Locale and a zone ID.
 * CFTimeZoneCopySystem records the ID it gets from system_time. CFTimeZoneCopyLocalizedName
 * rebuilds an ICU TimeZone from that ID and maps the CF name style to an ICU display type and
 * daylight flag. It then answers the display name as a new string.
 */
#include "corefoundation/cf_time_zone.h"

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>

#include <memory>
#include <new>
#include <string>

#include "clock/system_time.h"
#include "corefoundation/cf_object.h"
#include "corefoundation/cf_string_internal.h"

namespace {

struct CFLocaleObject : CFObject {
  explicit CFLocaleObject(const icu::Locale& l) : CFObject(cf_internal::kLocaleTypeID), locale(l) {}
  icu::Locale locale;
};

struct CFTimeZoneObject : CFObject {
  explicit CFTimeZoneObject(const icu::UnicodeString& i) : CFObject(cf_internal::kTimeZoneTypeID), id(i) {}
  icu::UnicodeString id;
};

}  // namespace

CFLocaleRef CFLocaleCreate(CFAllocatorRef, CFStringRef localeIdentifier) {
  const icu::UnicodeString* text = cf_internal::stringText(localeIdentifier);
  if (text == nullptr) return nullptr;
  std::string name;
  text->toUTF8String(name);
  UErrorCode status = U_ZERO_ERROR;
  // BCP 47 tags such as "en-US" parse here; if ICU rejects the tag or yields a bogus locale, the
  // text is read as an ICU identifier such as "en_US" instead.
  icu::Locale locale = icu::Locale::forLanguageTag(name, status);
  if (U_FAILURE(status) || locale.isBogus()) locale = icu::Locale(name.c_str());
  return cf_internal::refOf<CFLocaleRef>(new (std::nothrow) CFLocaleObject(locale));
}

CFTimeZoneRef CFTimeZoneCopySystem() {
  return cf_internal::refOf<CFTimeZoneRef>(new (std::nothrow) CFTimeZoneObject(system_time::zoneID()));
}

CFStringRef CFTimeZoneCopyLocalizedName(CFTimeZoneRef zone, CFTimeZoneNameStyle style, CFLocaleRef locale) {
  const auto* z = cf_internal::as<CFTimeZoneObject>(zone, cf_internal::kTimeZoneTypeID);
  const auto* l = cf_internal::as<CFLocaleObject>(locale, cf_internal::kLocaleTypeID);
  if (z == nullptr || l == nullptr || !system_time::zoneNamesAvailable()) return nullptr;
  std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(z->id));
  icu::UnicodeString id;
  // For an ID it does not know, ICU answers a zone carrying the unknown-zone ID rather than null,
  // so that ID is what marks a zone with no name.
  if (!tz || tz->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID, -1, US_INV)) return nullptr;
  icu::UnicodeString canonical;
  UBool systemID = false;
  UErrorCode status = U_ZERO_ERROR;
  // systemID stays false for IDs outside ICU's zone database, such as custom offsets; it was
  // initialised false, so a failing lookup counts the same way.
  icu::TimeZone::getCanonicalID(z->id, canonical, systemID, status);
  if (!systemID) {
    // A custom offset ("GMT+05:30") is named by the offset alone, "GMT" for
    // none, rather than after a zone that happens to share it.
    tz.reset(new icu::SimpleTimeZone(tz->getRawOffset(), z->id));
    if (!tz) return nullptr;
  }
  icu::TimeZone::EDisplayType type = icu::TimeZone::LONG;
  bool daylight = false;
  switch (style) {
    case kCFTimeZoneNameStyleStandard: type = icu::TimeZone::LONG; break;
    case kCFTimeZoneNameStyleShortStandard: type = icu::TimeZone::SHORT; break;
    case kCFTimeZoneNameStyleDaylightSaving: type = icu::TimeZone::LONG; daylight = true; break;
    case kCFTimeZoneNameStyleShortDaylightSaving: type = icu::TimeZone::SHORT; daylight = true; break;
    case kCFTimeZoneNameStyleGeneric: type = icu::TimeZone::LONG_GENERIC; break;
    case kCFTimeZoneNameStyleShortGeneric: type = icu::TimeZone::SHORT_GENERIC; break;
    // A style outside the six known values answers null.
    default: return nullptr;
  }
  icu::UnicodeString name;
  tz->getDisplayName(daylight, type, l->locale, name);
  // An empty or bogus name answers null rather than an empty string.
  if (name.isBogus() || name.isEmpty()) return nullptr;
  return cf_internal::createString(name);
}
