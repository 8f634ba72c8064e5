/*
 * Gathers the environment facts as plain strings, each read afresh from the system when called:
 * the first language from user defaults, the sizes from the screen list, the local clock, the
 * Gestalt version numbers and the system time zone's localized name. Texts that come as Unicode
 * are turned into UTF-8 cut at their first zero. The functions share no state and may be called in
 * any order; where a query fails they answer an empty text or zeros rather than an error.
 */
#include "deviceinfo/environment_facts.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "appkit/ns_screen.h"
#include "clock/system_time.h"
#include "corefoundation/cf_time_zone.h"
#include "coreservices/gestalt.h"
#include "deviceinfo/cf_text.h"
#include "foundation/ns_string.h"
#include "foundation/ns_user_defaults.h"

namespace deviceinfo {

namespace {

// Points as an int with the fraction dropped; 0 where no int can hold them.
int wholePoints(CGFloat value) {
  // The bounds are the int range widened by one at each end, so 2147483647.9 still truncates to
  // 2147483647 and -2147483648.5 to -2147483648; a NaN fails both comparisons and gives 0.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
  return static_cast<int>(value);
}

std::string sizeText(const NSRect& frame) {
  char text[32];
  // A 1440.5 by 900 frame gives "1440x900"; 32 bytes hold two ints of at most 11 characters each,
  // the "x" and the closing zero.
  std::snprintf(text, sizeof text, "%dx%d", wholePoints(frame.size.width), wholePoints(frame.size.height));
  return text;
}

int versionPart(OSType selector) {
  SInt32 value = 0;
  // Any error code gives 0, whatever Gestalt left in value.
  return Gestalt(selector, &value) == noErr ? value : 0;
}

}  // namespace

std::string getuseragent(std::string_view buffer) { return std::string(buffer.substr(0, buffer.find('\0'))); }

std::string getdelan() {
  std::optional<std::vector<icu::UnicodeString>> languages =
      NSUserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
  if (!languages || languages->empty()) return {};
  return ns_string::publicUtf8UpToFirstZero(languages->front());
}

std::string getscreenresolution() {
  // Held, not borrowed: the displays may change between the two calls.
  std::vector<std::shared_ptr<NSScreen>> screens = NSScreen::screens();
  std::shared_ptr<NSScreen> main = NSScreen::mainScreen();
  std::string mainPart, otherPart, result;
  for (const std::shared_ptr<NSScreen>& screen : screens) {
    std::string text = sizeText(screen->visibleFrame());
    // Screens are matched as shared pointers, that is by object identity, not by equal frames.
    if (screen == main) {
      mainPart = text;
    } else {
      if (!otherPart.empty()) otherPart += ",";
      otherPart += text;
    }
    // The result is rebuilt on each pass, so the one after the last screen counts; with no screens
    // the loop never runs and the answer stays empty.
    result = otherPart.empty() ? mainPart : mainPart + "," + otherPart;
  }
  return result;
}

std::string getgmt() {
  std::tm local{};
  if (!system_time::localTime(system_time::now(), local)) return {};
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so tm_year 100 and tm_mon 0 print as 2000 and 01;
  // widening to long long keeps the addition of 1900 from overflowing int.
  std::snprintf(text, sizeof text, "%04lld%02d%02d%02d%02d%02d", static_cast<long long>(local.tm_year) + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string getosversion() {
  char text[64];
  std::snprintf(text, sizeof text, "Version %d.%d.%d", versionPart(gestaltSystemVersionMajor),
                versionPart(gestaltSystemVersionMinor), versionPart(gestaltSystemVersionBugFix));
  return text;
}

std::string gettimezone() {
  CFOwned<CFTimeZoneRef> zone(CFTimeZoneCopySystem());
  // The locale is fixed, so the name comes out in US English whatever the user's own language.
  CFOwned<CFLocaleRef> locale(CFLocaleCreate(kCFAllocatorDefault, CFSTR("en-US")));
  CFOwned<CFStringRef> name(CFTimeZoneCopyLocalizedName(zone.get(), kCFTimeZoneNameStyleGeneric, locale.get()));
  std::optional<icu::UnicodeString> text = textOfCFString(name.get());
  return text ? ns_string::publicUtf8UpToFirstZero(*text) : std::string();
}

}  // namespace deviceinfo
