/*
 * Gathers hardware, network and environment facts from the deviceinfo helpers, splits the
 * comma-separated lists into items and sets them as members of one JSON object. writeFingerprint
 * then turns that object into text.
 */
#include "deviceinfo/device_fingerprint.h"

#include <json/value.h>

#include <vector>

#include "deviceinfo/cpu_identification.h"
#include "deviceinfo/disk_serial.h"
#include "deviceinfo/environment_facts.h"
#include "deviceinfo/fingerprint_writer.h"
#include "deviceinfo/gateway_mac.h"
#include "deviceinfo/nic_info.h"
#include "deviceinfo/platform_serial.h"
#include "deviceinfo/text_pieces.h"
#include "deviceinfo/vendor_lookup.h"
#include "deviceinfo/wifi_name.h"

namespace deviceinfo {

namespace {

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> items;
  splitstring(text, ',', items);
  return items;
}

// Appends the items to the array member `name`; no items make no member.
void appendItems(Json::Value& document, const char* name, const std::vector<std::string>& items) {
  // Each item becomes one array element, and the member is created only by the first append, so an
  // empty list leaves no key at all.
  for (const std::string& item : items) document[name].append(Json::Value(item));
}

}  // namespace

std::string getdeviceinfo(std::string_view useragentBuffer) {
  // The facts in a fixed order, the slow look-ups (ARP listing, web request) last.
  std::vector<std::string> macs = split(GetMacList());
  std::vector<std::string> addresses = split(GetOnlyIPList());
  std::vector<std::string> disks = split(getharddisksn());
  std::vector<std::string> processor = split(getcpuidlikewmi());
  std::string bios = getmbsn();
  std::string system = getosversion();
  std::string agent = getuseragent(useragentBuffer);
  std::string localTime = getgmt();
  std::string language = getdelan();
  std::vector<std::string> screens = split(getscreenresolution());
  std::string zone = gettimezone();
  std::string vendor = getcompany();
  // An empty vendor lookup is replaced here, so RouterVender never holds an empty text.
  if (vendor.empty()) vendor = "unknown";
  std::string routerMac = getmacfromip();
  std::string ssid = getSSid();

  // The value starts as null; the text members assigned below always turn it into an object, even
  // when every list is empty.
  Json::Value document;
  appendItems(document, "mac", macs);
  appendItems(document, "ip_address", addresses);
  appendItems(document, "hd_sn", disks);
  appendItems(document, "cpu_sn", processor);
  // Texts are taken as C strings, up to their first zero byte.
  document["bios_sn"] = bios.c_str();
  document["os_name_version"] = system.c_str();
  document["explore_name_version"] = agent.c_str();
  document["gmt_time"] = localTime.c_str();
  document["default_language"] = language.c_str();
  document["time_zone"] = zone.c_str();
  document["RouterVender"] = vendor.c_str();
  document["RouterMac"] = routerMac.c_str();
  // SSID is the only text member left out when empty; every other text member is set even to an
  // empty text.
  if (!ssid.empty()) document["SSID"] = ssid.c_str();
  appendItems(document, "screen_resolution", screens);
  return writeFingerprint(document);
}

}  // namespace deviceinfo
