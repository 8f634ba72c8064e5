#include "deviceinfo/vendor_lookup.h"

#include <json/reader.h>
#include <json/value.h>

#include <exception>
#include <optional>

#include "deviceinfo/gateway_mac.h"
#include "foundation/ns_string.h"
#include "foundation/url_request.h"

namespace deviceinfo {

std::string vendorFromReply(std::string_view reply) {
  std::optional<icu::UnicodeString> text = ns_string::fromUTF8Strict(reply.data(), reply.size());
  if (!text || text->isEmpty()) return {};
  // The service's reply starts with one character of its own (the "[" of the
  // array that holds the answer); the rest is read from the next character.
  icu::UnicodeString restText = text->tempSubString(text->moveIndex32(0, 1));
  std::string rest = ns_string::publicUtf8UpToFirstZero(restText);
  Json::Value root;
  Json::Reader reader;
  bool parsed = false;
  try {
    parsed = reader.parse(rest, root, true);
  } catch (const std::exception&) {
    parsed = false;  // nested too deeply for the reader: not readable
  }
  if (parsed && root.isObject()) {
    const Json::Value& company = static_cast<const Json::Value&>(root)["company"];
    if (company.isString()) return company.asString();
  }
  return rest;
}

std::string getcompany() {
  std::string url = "http://" + std::string(kVendorLookupHost) + "/api/v2/" + getmacfromip();
  std::optional<std::string> body;
  if (std::optional<icu::UnicodeString> urlText = ns_string::fromUTF8Strict(url.data(), url.size())) {
    if (std::optional<NSURL> address = NSURL::URLWithString(*urlText)) {
      NSMutableURLRequest request;
      request.setURL(*address);
      request.setHTTPMethod(icu::UnicodeString(u"GET"));
      body = NSURLConnection::sendSynchronousRequest(request);
    }
  }
  return body ? vendorFromReply(*body) : std::string();
}

}  // namespace deviceinfo
