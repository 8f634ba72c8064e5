// The environment facts of the fingerprint: user agent, preferred language,
// screen sizes, local time, system version and time-zone name.
#pragma once

#include <string>
#include <string_view>

namespace deviceinfo {

// getuseragent answers the text of the user-agent buffer up to its first zero
// byte (the whole buffer when it has none).
std::string getuseragent(std::string_view buffer);

// getdelan answers the first preferred language ("AppleLanguages"), e.g.
// "en-US"; empty when there is none.
std::string getdelan();

// getscreenresolution answers "<width>x<height>" of each screen's visible
// frame, the fraction dropped (a size beyond the int range, or not a number,
// counts as 0), the main screen first and the others after it in list order,
// joined by ","; empty when there are no screens.
std::string getscreenresolution();

// getgmt answers the local time (not UTC) as 14 digits YYYYMMDDhhmmss (more
// for years past 9999); empty when the time cannot be converted.
std::string getgmt();

// getosversion answers "Version <major>.<minor>.<patch>", each number 0 when
// its query fails.
std::string getosversion();

// gettimezone answers the generic English (United States) name of the
// system time zone, e.g. "Central European Time"; empty when there is none.
std::string gettimezone();

}  // namespace deviceinfo
