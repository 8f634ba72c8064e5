// The environment facts: local time, system version, time-zone name,
// preferred language, screen sizes, user agent and Wi-Fi name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/screen_seam.h"
#include "clock/system_time_seam.h"
#include "corewlan/corewlan_seam.h"
#include "coreservices/gestalt_seam.h"
#include "deviceinfo/device_tree.h"
#include "deviceinfo/environment_facts.h"
#include "deviceinfo/wifi_name.h"
#include "foundation/user_defaults_seam.h"

namespace {

using testing_support::DeviceTree;

// A null `value` removes the variable rather than setting it empty, so a nullptr in a case table
// means "unset"; setenv's third argument 1 replaces any value already there.
void setOrUnset(const char* name, const char* value) {
  if (value != nullptr) setenv(name, value, 1);
  else unsetenv(name);
}

// Puts the named environment variables back as they were when it goes.
class ScopedEnvironment {
 public:
  // Records each named variable's current value, keeping an unset one as nullopt, so that the
  // destructor can tell a variable that was empty from one that was absent.
  explicit ScopedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  // tzset makes the C library reread TZ once the old values are back; without it, local-time
  // conversions later in the process could keep the zone a test set.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) setOrUnset(name.c_str(), value ? value->c_str() : nullptr);
    tzset();
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Name and earlier value of each variable, nullopt where it was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class EnvironmentFacts : public ::testing::Test {
 protected:
  void TearDown() override { gestalt_seam::reset(); }
  DeviceTree device;
};

// Worked example: Tokyo is UTC+9, so 00:30:05 UTC reads 09:30:05 there; Los Angeles is UTC-8 in
// January, so 17:30:05 UTC also reads 09:30:05; every case must give the same digits.
TEST_F(EnvironmentFacts, LocalTimeIsTheZonesOwn) {
  // 09:30:05 on 31 January 2024 in each zone, whatever UTC says.
  struct Case {
    const char* zone;
    std::time_t instant;
  } cases[] = {
      {"Asia/Tokyo", 1706661005},           // 2024-01-31 00:30:05 UTC
      {"America/Los_Angeles", 1706722205},  // 2024-01-31 17:30:05 UTC
      {"UTC", 1706693405},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    system_time_seam::setZone(c.zone);
    system_time_seam::setNow(c.instant);
    EXPECT_EQ(deviceinfo::getgmt(), "20240131093005");
  }
  // The instant is midnight on 1 January of year 1 in UTC: the year is padded to "0001" rather
  // than printed as "1", and when local time fails the result is "" rather than partial digits.
  system_time_seam::setNow(-62135596800LL);  // year 1: still zero-filled to four digits
  system_time_seam::setZone("UTC");
  EXPECT_EQ(deviceinfo::getgmt(), "00010101000000");
  system_time_seam::setLocalTimeFailing(true);
  EXPECT_EQ(deviceinfo::getgmt(), "");
}

// The version reads "Version major.minor.patch"; a failed query gives zeros rather than an empty
// text, while an unknown zone or a failed name lookup gives "". Known zones give their generic
// long name ("Pacific Time"), not a standard- or summer-time name.
TEST_F(EnvironmentFacts, SystemVersionAndZoneName) {
  gestalt_seam::setSystemVersion(10, 15, 7);
  EXPECT_EQ(deviceinfo::getosversion(), "Version 10.15.7");
  gestalt_seam::setFailing(true);
  EXPECT_EQ(deviceinfo::getosversion(), "Version 0.0.0");

  struct Case {
    const char* zone;
    const char* name;
  } zones[] = {{"Europe/Paris", "Central European Time"}, {"America/Los_Angeles", "Pacific Time"},
               {"Not/AZone", ""}};
  for (const auto& c : zones) {
    SCOPED_TRACE(c.zone);
    system_time_seam::setZone(c.zone);
    EXPECT_EQ(deviceinfo::gettimezone(), c.name);
  }
  system_time_seam::setZone("Europe/Paris");
  system_time_seam::setZoneNamesFailing(true);
  EXPECT_EQ(deviceinfo::gettimezone(), "");
}

TEST_F(EnvironmentFacts, ZoneNameAndLocalTimeFollowTheSameZone) {
  // TZ as the C library reads it: a zone file (by path, by name under the
  // zone directory, or through a link) names its zone; a POSIX rule, or a file
  // no zone is known by, gets the name of the offset local time has.
  namespace fs = std::filesystem;
  // TZ and TZDIR go back, and tzset runs again, when `saved` goes; TZDIR is cleared so that names
  // resolve under the default zone directory.
  ScopedEnvironment saved({"TZ", "TZDIR"});
  unsetenv("TZDIR");
  fs::path zones = device.root() / "zones";
  fs::create_directories(zones);
  // A byte copy of the Tokyo file under a name no zone is known by: the clock stays +9 h, but the
  // name falls back to "GMT+09:00".
  fs::copy_file("/usr/share/zoneinfo/Asia/Tokyo", zones / "mine");
  fs::create_symlink("/usr/share/zoneinfo/Asia/Tokyo", zones / "linked");
  // Plain text rather than zone data: TZ pointing here reads as universal time.
  device.writeFile("/zones/not-a-zone-file", "Asia/Tokyo\n");
  const std::string mine = (zones / "mine").string(), linked = (zones / "linked").string(),
                    notZoneFile = (zones / "not-a-zone-file").string();
  // Worked offsets at 09:30:05 UTC: POSIX rules count west as positive, so "<+0530>-5:30" is 5 h
  // 30 east (15:00:05), "<-03>3" is 3 h west (06:30:05), and 5:30:15 east gives 15:00:20. The CET
  // rule is in winter on 31 January, so +1 h gives 10:30:05; a rule gets the offset form
  // "GMT+01:00", not a zone name.
  struct Case {
    const char* what;
    std::string tz;
    const char* name;
    const char* localTime;
  } cases[] = {
      {"a zone name", "Asia/Tokyo", "Japan Standard Time", "20240131183005"},
      {"a zone file path", "/usr/share/zoneinfo/Asia/Tokyo", "Japan Standard Time", "20240131183005"},
      {"a path after a colon", ":/usr/share/zoneinfo/Asia/Tokyo", "Japan Standard Time", "20240131183005"},
      {"the posix tree", "/usr/share/zoneinfo/posix/Europe/Paris", "Central European Time", "20240131103005"},
      {"a link to a zone file", linked, "Japan Standard Time", "20240131183005"},
      {"a copy no zone is known by", mine, "GMT+09:00", "20240131183005"},
      {"a fixed offset east", "<+0530>-5:30", "GMT+05:30", "20240131150005"},
      {"a fixed offset west", "<-03>3", "GMT-03:00", "20240131063005"},
      {"a fixed offset with seconds", "<+053015>-5:30:15", "GMT+05:30:15", "20240131150020"},
      {"no offset", "UTC0", "GMT", "20240131093005"},
      {"a rule with summer time, in winter", "CET-1CEST,M3.5.0,M10.5.0/3", "GMT+01:00", "20240131103005"},
      {"empty: universal time", "", "GMT", "20240131093005"},
      {"neither zone nor rule: universal time", "Not/AZone", "GMT", "20240131093005"},
      {"a file that is no zone file: universal time", notZoneFile, "GMT", "20240131093005"},
  };
  system_time_seam::reset();
  system_time_seam::setNow(1706693405);  // 2024-01-31 09:30:05 UTC
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // TZ changes between calls, so both functions must reread it on each call for the later cases
    // to pass.
    setenv("TZ", c.tz.c_str(), 1);
    EXPECT_EQ(deviceinfo::gettimezone(), c.name);
    EXPECT_EQ(deviceinfo::getgmt(), c.localTime);
  }

  // TZDIR moves the zone directory: a name is looked up there only.
  setenv("TZDIR", zones.c_str(), 1);
  // TZDIR now points at `zones`, which holds no Asia/Tokyo, so this name resolves nowhere: "GMT"
  // and the unshifted UTC clock.
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(deviceinfo::gettimezone(), "GMT");
  EXPECT_EQ(deviceinfo::getgmt(), "20240131093005");
  // Once Kolkata is copied under TZDIR, the same kind of name resolves: +5 h 30 gives 15:00:05.
  fs::create_directories(zones / "Asia");
  fs::copy_file("/usr/share/zoneinfo/Asia/Kolkata", zones / "Asia/Kolkata");
  setenv("TZ", "Asia/Kolkata", 1);
  EXPECT_EQ(deviceinfo::gettimezone(), "India Standard Time");
  EXPECT_EQ(deviceinfo::getgmt(), "20240131150005");
  unsetenv("TZDIR");

  // Unset: the system's zone file, as when TZ names it.
  setenv("TZ", ":/etc/localtime", 1);
  // Takes whatever this host's system zone gives when TZ names /etc/localtime explicitly, so the
  // comparison with TZ unset holds on any machine.
  std::string systemName = deviceinfo::gettimezone(), systemTime = deviceinfo::getgmt();
  unsetenv("TZ");
  EXPECT_EQ(deviceinfo::gettimezone(), systemName);
  EXPECT_EQ(deviceinfo::getgmt(), systemTime);
}

// The first entry of the preferred-languages default comes back as it stands; an empty list and a
// missing default both give "".
TEST_F(EnvironmentFacts, FirstPreferredLanguage) {
  struct Case {
    const char* what;
    std::optional<std::vector<std::string>> languages;
    const char* first;
  } cases[] = {
      {"a list", std::vector<std::string>{"de-CH", "en"}, "de-CH"},
      {"an empty list", std::vector<std::string>{}, ""},
      {"no such default", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    user_defaults_seam::setPreferredLanguages(c.languages);
    EXPECT_EQ(deviceinfo::getdelan(), c.first);
  }
}

// With the language default reset, the answer comes from the locale variables.
TEST_F(EnvironmentFacts, PreferredLanguagesFromTheLocaleSettings) {
  user_defaults_seam::reset();
  ScopedEnvironment saved({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
  // The precedence the cases pin down: LANGUAGE first, but only while some locale variable names a
  // real locale; then LC_ALL, LC_MESSAGES, LANG, with an empty value counting as unset. C, C.UTF-8
  // and POSIX give "". "de_CH.UTF-8@euro" drops its codeset and modifier to become "de-CH", and
  // the case is normalized so that "EN_us" becomes "en-US".
  struct Case {
    const char* what;
    const char *language, *lcAll, *lcMessages, *lang;
    const char* first;
  } cases[] = {
      {"LANG alone", nullptr, nullptr, nullptr, "de_CH.UTF-8@euro", "de-CH"},
      {"LC_MESSAGES over LANG", nullptr, nullptr, "es_ES.UTF-8", "en_US.UTF-8", "es-ES"},
      {"LC_ALL over both", nullptr, "it_IT.UTF-8", "es_ES.UTF-8", "en_US.UTF-8", "it-IT"},
      {"an empty value counts as unset", nullptr, "", "", "pt_BR.UTF-8", "pt-BR"},
      {"LC_ALL=C has no language, whatever LANG says", nullptr, "C", nullptr, "ja_JP.UTF-8", ""},
      {"C.UTF-8 likewise", nullptr, "C.UTF-8", nullptr, "pt_BR.UTF-8", ""},
      {"POSIX likewise", nullptr, nullptr, "POSIX", "pt_BR.UTF-8", ""},
      {"LANGUAGE comes first", "fr_FR:en", nullptr, nullptr, "de_DE.UTF-8", "fr-FR"},
      {"LANGUAGE skips what is no locale name", "_:de_AT", nullptr, nullptr, "en_GB.UTF-8", "de-AT"},
      {"LANGUAGE is ignored under the C locale", "de:fr", nullptr, nullptr, "C.UTF-8", ""},
      {"LANGUAGE is ignored with no locale set", "de", nullptr, nullptr, nullptr, ""},
      {"a malformed LANG", nullptr, nullptr, nullptr, "_", ""},
      {"a territory but no language", nullptr, nullptr, nullptr, "_US.UTF-8", ""},
      {"a language with an empty territory", nullptr, nullptr, nullptr, "de_", ""},
      {"a language tag is no locale name", nullptr, nullptr, nullptr, "de-CH", ""},
      {"a malformed LC_ALL hides a good LANG", nullptr, "_", nullptr, "de_DE.UTF-8", ""},
      {"a region of digits", nullptr, nullptr, nullptr, "es_419.UTF-8", "es-419"},
      {"the language alone", nullptr, nullptr, nullptr, "pt", "pt"},
      {"letter case as tags write it", nullptr, nullptr, nullptr, "EN_us.utf8", "en-US"},
      {"nothing set", nullptr, nullptr, nullptr, nullptr, ""},
  };
  // All four variables are set or cleared in every case, so no value leaks from one case into the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setOrUnset("LANGUAGE", c.language);
    setOrUnset("LC_ALL", c.lcAll);
    setOrUnset("LC_MESSAGES", c.lcMessages);
    setOrUnset("LANG", c.lang);
    EXPECT_EQ(deviceinfo::getdelan(), c.first);
  }
}

TEST_F(EnvironmentFacts, ScreenSizesMainFirst) {
  using screen_seam::Screen;
  // The frame is 25 units taller than the visible frame; the expected texts use the visible
  // height, so sizes come from the visible frame.
  auto screen = [](double w, double h) { return Screen{NSMakeRect(0, 0, w, h + 25), NSMakeRect(0, 0, w, h)}; };
  // The main screen's size goes first and the others keep their list order; sizes are truncated
  // toward zero, and a NaN or a value out of int range gives 0. When there is no main screen its
  // slot stays empty, hence the leading comma in ",800x600".
  struct Case {
    const char* what;
    std::vector<Screen> screens;
    int main;
    const char* text;
  } cases[] = {
      {"one screen", {screen(1440, 875)}, 0, "1440x875"},
      {"the main one second in the list comes first", {screen(1920, 1080), screen(1440, 875), screen(800, 600)}, 1,
       "1440x875,1920x1080,800x600"},
      {"fractions are dropped", {screen(1439.5, 874.9)}, 0, "1439x874"},
      {"sizes no int holds count as 0", {screen(NAN, 1e12)}, 0, "0x0"},
      {"no screens", {}, -1, ""},
      {"no main screen: its place stays empty", {screen(800, 600)}, -1, ",800x600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screen_seam::setScreens(c.screens, c.main);
    EXPECT_EQ(deviceinfo::getscreenresolution(), c.text);
  }
}

TEST_F(EnvironmentFacts, ScreensOfTheConnectedDisplays) {
  screen_seam::reset();
  device.writeFile("/sys/class/drm/card0-HDMI-A-1/status", "connected\n");
  device.writeFile("/sys/class/drm/card0-HDMI-A-1/modes", "2560x1440\n1920x1080\n");
  device.writeFile("/sys/class/drm/card0-DP-1/status", "disconnected\n");
  device.writeFile("/sys/class/drm/card0-DP-1/modes", "");
  device.writeFile("/sys/class/drm/card0-eDP-2/status", "connected\n");
  device.writeFile("/sys/class/drm/card0-eDP-2/modes", "1366x768\n");
  // In name order DP-1 (off), HDMI-A-1, eDP-2 ("H" before "e"); the first connected is the main one.
  EXPECT_EQ(deviceinfo::getscreenresolution(), "2560x1440,1366x768");
}

TEST_F(EnvironmentFacts, DisplaysChangingBetweenTheListAndTheMainScreen) {
  // The displays change after the list is taken and before the main screen
  // is asked for: the listed screens stay valid (a sanitizer build reports
  // any read of a freed one), and the new main screen, not among them,
  // leaves its place empty. The next call sees the new displays.
  struct File {
    const char* path;
    const char* text;
  };
  struct Case {
    const char* what;
    std::vector<File> before, after;
    const char* during;
    const char* next;
  } cases[] = {
      {"a display plugged in",
       {{"card0-DP-1/status", "connected\n"}, {"card0-DP-1/modes", "2560x1440\n"},
        {"card0-DP-2/status", "disconnected\n"}, {"card0-DP-2/modes", ""}},
       {{"card0-DP-2/status", "connected\n"}, {"card0-DP-2/modes", "1366x768\n"}},
       ",2560x1440",
       "2560x1440,1366x768"},
      {"a display removed",
       {{"card0-DP-1/status", "connected\n"}, {"card0-DP-1/modes", "2560x1440\n"},
        {"card0-DP-2/status", "connected\n"}, {"card0-DP-2/modes", "1366x768\n"}},
       {{"card0-DP-1/status", "disconnected\n"}},
       ",2560x1440,1366x768",
       "1366x768"},
      {"a mode changed",
       {{"card0-DP-1/status", "connected\n"}, {"card0-DP-1/modes", "2560x1440\n1920x1080\n"}},
       {{"card0-DP-1/modes", "1920x1080\n"}},
       ",2560x1440",
       "1920x1080"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree per case, since each case writes its own set of connector files.
    DeviceTree machine;
    screen_seam::reset();
    auto write = [&machine](const std::vector<File>& files) {
      for (const File& f : files) machine.writeFile(std::string("/sys/class/drm/") + f.path, f.text);
    };
    write(c.before);
    int reads = 0;
    // The hook runs before each read; the second read is the main-screen query, so the displays
    // change between the two queries.
    screen_seam::setBeforeEachRead([&] {
      if (++reads == 2) write(c.after);
    });
    EXPECT_EQ(deviceinfo::getscreenresolution(), c.during);
    // Exactly two reads per call: the list of screens, then the main screen.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(deviceinfo::getscreenresolution(), c.next);
  }
}

TEST_F(EnvironmentFacts, UserAgentUpToItsFirstZero) {
  char buffer[16] = "Agent/1.0";
  // The view covers all 16 bytes, including the zero padding after "Agent/1.0"; only the bytes
  // before the first zero are kept, and a text with no zero is kept whole.
  EXPECT_EQ(deviceinfo::getuseragent(std::string_view(buffer, sizeof buffer)), "Agent/1.0");
  EXPECT_EQ(deviceinfo::getuseragent("no zero at all"), "no zero at all");
}

// A name comes back only when there is a Wi-Fi interface, the interface has joined a network, and
// the name's bytes are valid UTF-8; every other case gives "".
TEST_F(EnvironmentFacts, WifiNetworkName) {
  struct Case {
    const char* what;
    std::optional<std::string> interfaceName, ssid;
    const char* name;
  } cases[] = {
      {"joined", "wlan0", "Home Net", "Home Net"},
      {"UTF-8 name", "wlan0", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"not joined", "wlan0", std::nullopt, ""},
      {"a name that is not text", "wlan0", "\xFF\xFE", ""},
      {"no Wi-Fi interface", std::nullopt, "Home Net", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    corewlan_seam::setWifi(c.interfaceName, c.ssid);
    EXPECT_EQ(deviceinfo::getSSid(), c.name);
  }
}

}  // namespace
