// The fingerprint document in its exact byte form, from seeded facts.
#include <gtest/gtest.h>
#include <net/if.h>

#include <filesystem>

#include "appkit/screen_seam.h"
#include "bsd/bsd_net_seam.h"
#include "bsd/command_seam.h"
#include "clock/system_time_seam.h"
#include "corewlan/corewlan_seam.h"
#include "coreservices/gestalt_seam.h"
#include "cpu/cpuid_seam.h"
#include "deviceinfo/device_fingerprint.h"
#include "deviceinfo/device_tree.h"
#include "deviceinfo/fingerprint_writer.h"
#include "foundation/url_request_seam.h"
#include "foundation/user_defaults_seam.h"
#include "support/recording_scope.h"

namespace {

using testing_support::DeviceTree;
using testing_support::ipv4Entry;
using testing_support::linkEntry;

// Each text is written both as a member and as an array element, so one expected form checks both
// places. The output is compact, with keys sorted and one trailing newline.
TEST(FingerprintWriter, CompactFormWithItsOwnEscapes) {
  struct Case {
    const char* what;
    std::string text;
    std::string written;
  } cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"the five named control bytes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other control bytes as four upper-case hex digits", "\x01\x1B\x1F", R"("\u0001\u001B\u001F")"},
      {"slash, DEL and UTF-8 as they stand", "a/b\x7F" "caf\xC3\xA9 \xE6\x9D\xB1", "\"a/b\x7F" "caf\xC3\xA9 \xE6\x9D\xB1\""},
      {"bytes that are not UTF-8 as they stand", "\xFF\x80", "\"\xFF\x80\""},
      {"up to the first zero byte", std::string("ab\0cd", 5), R"("ab")"},
      {"empty", "", R"("")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json::Value document;
    document["t"] = Json::Value(c.text);
    document["list"].append(Json::Value(c.text));
    EXPECT_EQ(deviceinfo::writeFingerprint(document), "{\"list\":[" + c.written + "],\"t\":" + c.written + "}\n");
  }
  // Keys sort by byte value: "B" < "Z" < "_" < "a" < "b", so upper case comes before the
  // underscore, and the underscore before lower case.
  Json::Value ordered;
  for (const char* name : {"b", "a", "Z", "_", "B"}) ordered[name] = name;
  EXPECT_EQ(deviceinfo::writeFingerprint(ordered), R"({"B":"B","Z":"Z","_":"_","a":"a","b":"b"})" "\n");
}

class Fingerprint : public ::testing::Test {
 protected:
  void TearDown() override { gestalt_seam::reset(); }

  // A machine with every fact present.
  void seedEveryFact() {
    // The loopback entry contributes nothing; the link entries give "mac" in list order, and the
    // IPv4 entries give "ip_address", utun0 included.
    bsd_net_seam::setInterfaces({
        ipv4Entry("lo0", IFF_UP | IFF_LOOPBACK, {127, 0, 0, 1}),
        linkEntry("en0", IFF_UP, {0xa4, 0x5e, 0x60, 0x0b, 0x1c, 0x2d}),
        ipv4Entry("en0", IFF_UP, {192, 168, 1, 10}),
        linkEntry("en1", IFF_UP, {0x00, 0x1b, 0x63, 0x84, 0x45, 0xe7}),
        ipv4Entry("utun0", IFF_UP, {10, 8, 0, 2}),
    });
    device.addDisk("sda", "pci0000:00/0000:00:1f.2/ata1", {{"pci0000:00/0000:00:1f.2/ata1", "WD-WCC6Y0"}});
    // This serial contains a comma, and it appears in "hd_sn" as two entries, "S3Z" and "9NB0".
    device.addDisk("sdb", "pci0000:00/0000:00:1f.2/ata2", {{"pci0000:00/0000:00:1f.2/ata2", "S3Z,9NB0"}});
    device.writeFile("/sys/class/dmi/id/product_serial", "C02XK1ZJJG5J\n");
    // "cpu_sn" is EDX followed by EAX of leaf 1, each as eight upper-case hex digits:
    // BFEBFBFF000306A9.
    cpuid_seam::setLeaf(1, {0x000306A9, 0, 0, 0xBFEBFBFF});
    gestalt_seam::setSystemVersion(10, 15, 7);
    system_time_seam::setZone("Asia/Tokyo");
    system_time_seam::setNow(1706661005);  // 2024-01-31 09:30:05 in Tokyo
    user_defaults_seam::setPreferredLanguages(std::vector<std::string>{"zh-Hans-CN", "en"});
    // Index 1 makes the 1440-wide screen the main one, so its visible height 875 is listed first.
    screen_seam::setScreens({{NSMakeRect(0, 0, 1920, 1080), NSMakeRect(0, 0, 1920, 1080)},
                             {NSMakeRect(0, 0, 1440, 900), NSMakeRect(0, 25, 1440, 875)}},
                            1);
    device.setRoutes({{"en0", "0.0.0.0", "192.168.1.1"}});
    // The ARP address "0:1b:63:84:45:e6" becomes RouterMac "0-1b-63-84-45-e6": colons turn into
    // dashes and the one-digit octet is not padded, unlike the interfaces' "00-1b-…".
    command_seam::setOutput("arp -a", "? (192.168.1.1) at 0:1b:63:84:45:e6 on en0 ifscope [ethernet]\n");
    url_request_seam::setReply(R"([{"company":"Example Networks"}])");
    corewlan_seam::setWifi("wlan0", "Home \"Net\"\t\x01");
  }

  // The document of seedEveryFact's machine, with the user agent
  // "Mozilla/5.0 (X11) Test/1.0".
  static std::string everyFactDocument() {
    return R"({"RouterMac":"0-1b-63-84-45-e6","RouterVender":"Example Networks","SSID":"Home \"Net\"\t\u0001",)"
           R"("bios_sn":"C02XK1ZJJG5J","cpu_sn":["BFEBFBFF000306A9"],"default_language":"zh-Hans-CN",)"
           R"("explore_name_version":"Mozilla/5.0 (X11) Test/1.0","gmt_time":"20240131093005",)"
           R"("hd_sn":["WD-WCC6Y0","S3Z","9NB0"],"ip_address":["192.168.1.10","10.8.0.2"],)"
           R"("mac":["a4-5e-60-0b-1c-2d","00-1b-63-84-45-e7"],"os_name_version":"Version 10.15.7",)"
           R"("screen_resolution":["1440x875","1920x1080"],"time_zone":"Japan Standard Time"})"
           "\n";
  }

  DeviceTree device;
  testing_support::RecordingScope recording;  // the lookup request is read back
};

TEST_F(Fingerprint, EveryFactInItsPlace) {
  seedEveryFact();
  // The view includes the embedded zero and the text after it, and only "Mozilla/5.0 (X11)
  // Test/1.0" reaches the document.
  const char agent[] = "Mozilla/5.0 (X11) Test/1.0\0ignored";
  EXPECT_EQ(deviceinfo::getdeviceinfo(std::string_view(agent, sizeof agent)), everyFactDocument());
  // The gateway's MAC address went to the lookup as it stands.
  auto requests = url_request_seam::requests();
  ASSERT_EQ(requests.size(), 1u);
  // The lookup URL ends in the gateway's address in the same dashed form as RouterMac.
  EXPECT_TRUE(requests[0].url.ends_with("/api/v2/0-1b-63-84-45-e6")) << requests[0].url;
}

TEST_F(Fingerprint, AnUnreadableDeviceTreeStillGivesTheDocument) {
  // sys/devices is a link to itself, so no disk's link can be followed: the
  // document has every other fact, and no "hd_sn".
  seedEveryFact();
  // Only "hd_sn" disappears, the whole key and not just an empty list; every other byte matches.
  std::filesystem::remove_all(device.root() / "sys/devices");
  std::filesystem::create_directory_symlink("devices", device.root() / "sys/devices");
  std::string expected = everyFactDocument();
  const std::string disks = R"("hd_sn":["WD-WCC6Y0","S3Z","9NB0"],)";
  expected.erase(expected.find(disks), disks.size());
  EXPECT_EQ(deviceinfo::getdeviceinfo("Mozilla/5.0 (X11) Test/1.0"), expected);
}

// Shows the split for absent facts: list fields and the SSID are left out, text fields become "",
// the vendor becomes "unknown", and cpu_sn still gives sixteen zeros.
TEST_F(Fingerprint, NothingKnownButTheProcessor) {
  // The tree has no interfaces, disks, serial number, routes, screens,
  // language or Wi-Fi; the lookup fails; all versions fail.
  gestalt_seam::setFailing(true);
  system_time_seam::setZoneNamesFailing(true);
  system_time_seam::setLocalTimeFailing(true);
  EXPECT_EQ(deviceinfo::getdeviceinfo(""),
            R"({"RouterMac":"","RouterVender":"unknown","bios_sn":"","cpu_sn":["0000000000000000"],)"
            R"("default_language":"","explore_name_version":"","gmt_time":"","os_name_version":"Version 0.0.0",)"
            R"("time_zone":""})"
            "\n");
}

TEST_F(Fingerprint, NonAsciiTextsStayUtf8) {
  seedEveryFact();
  corewlan_seam::setWifi("wlan0", "Caf\xC3\xA9 \xE6\x9D\xB1");
  url_request_seam::setReply(std::nullopt);
  std::string document = deviceinfo::getdeviceinfo("");
  EXPECT_NE(document.find(R"("SSID":"Caf)" "\xC3\xA9 \xE6\x9D\xB1" R"(")"), std::string::npos) << document;
  EXPECT_NE(document.find(R"("RouterVender":"unknown")"), std::string::npos) << document;
}

}  // namespace
