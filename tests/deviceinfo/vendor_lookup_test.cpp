// The gateway's vendor: the lookup request as it goes out, over a loopback
// server the test runs, and the reading of the service's reply.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bsd/command_seam.h"
#include "deviceinfo/device_tree.h"
#include "deviceinfo/local_http_server.h"
#include "deviceinfo/silent_name_server.h"
#include "deviceinfo/vendor_lookup.h"
#include "foundation/url_request.h"
#include "foundation/url_request_seam.h"
#include "support/recording_scope.h"

namespace {

using testing_support::DeviceTree;
using testing_support::LocalHttpServer;

// The gateway MAC from SetUp's ARP listing, in lower case with dashes in place of the colons.
constexpr const char* kLookupPath = "/api/v2/00-1b-63-84-45-e6";

// Returns the head up to the first CRLF. With no CRLF, find gives npos and the whole head comes
// back.
std::string requestLine(const std::string& head) { return head.substr(0, head.find("\r\n")); }

class VendorLookup : public ::testing::Test {
 protected:
  // The gateway 192.168.1.1 of en0, at 00:1b:63:84:45:e6 in the ARP listing;
  // requests go to the test's server, never to the service.
  void SetUp() override {
    device.setRoutes({{"en0", "0.0.0.0", "192.168.1.1"}});
    command_seam::setOutput("arp -a", "? (192.168.1.1) at 00:1b:63:84:45:e6 on en0 ifscope [ethernet]\n");
    // Cleared so that redirects, replies and limits set by one test don't reach the next.
    url_request_seam::reset();
  }
  DeviceTree device;
  testing_support::RecordingScope recording;  // the requests are read back
};

TEST_F(VendorLookup, AsksTheServiceForTheGatewayMacWithAGet) {
  LocalHttpServer server(LocalHttpServer::okResponse(R"([{"company":"Example Networks","mac_prefix":"00:1B:63"}])"));
  url_request_seam::redirectTo(server.hostAndPort());
  EXPECT_EQ(deviceinfo::getcompany(), "Example Networks");
  std::string head = server.requestHead();
  // The server sees only the path, while the seam records the URL as built, with the service's
  // host. redirectTo changes where the request connects, not what it asks for.
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /api/v2/00-1b-63-84-45-e6 HTTP/1.1");
  auto requests = url_request_seam::requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].url, "http://" + std::string(deviceinfo::kVendorLookupHost) + "/api/v2/00-1b-63-84-45-e6");
}

TEST_F(VendorLookup, ABrokenExchangeGivesNothing) {
  struct Case {
    const char* what;
    std::string reply;
  } cases[] = {
      {"the server closes without answering", ""},
      {"a reply that is not HTTP", "hello\r\n\r\n"},
      {"a body past 1 MiB", LocalHttpServer::okResponse("[" + std::string(1100000, ' ') + "]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LocalHttpServer server(c.reply);
    url_request_seam::redirectTo(server.hostAndPort());
    EXPECT_EQ(deviceinfo::getcompany(), "");
  }
}

TEST_F(VendorLookup, ARedirectionIsFollowedToTheVendorsReply) {
  // Each 3xx status the request is expected to follow; the method stays GET for all of them.
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    LocalHttpServer vendor(LocalHttpServer::okResponse(R"([{"company":"Example Networks"}])"));
    // "moved" redirects to the vendor server's own address with the same path, and the seam sends
    // the first request to "moved".
    LocalHttpServer moved(LocalHttpServer::redirectResponse(status, "http://" + vendor.hostAndPort() + kLookupPath));
    url_request_seam::redirectTo(moved.hostAndPort());
    EXPECT_EQ(deviceinfo::getcompany(), "Example Networks") << "not the redirection's own body";
    EXPECT_EQ(requestLine(moved.requestHead()), "GET " + std::string(kLookupPath) + " HTTP/1.1");
    // Both servers got a GET for the same path, so the Location was followed as given.
    EXPECT_EQ(requestLine(vendor.requestHead()), "GET " + std::string(kLookupPath) + " HTTP/1.1");
  }
}

TEST_F(VendorLookup, RedirectionsAreBoundedInNumberAndScheme) {
  struct Case {
    const char* what;
    int hops;            // servers that redirect, each to the next
    bool lastToVendor;   // the last one to the vendor's server, or else to `target`
    std::string target;
    const char* vendor;
  } cases[] = {
      {"five in a row are followed", 5, true, "", "Example Networks"},
      {"a sixth is one too many", 6, false, "http://" + LocalHttpServer::closedHostAndPort() + kLookupPath, ""},
      {"to a file", 1, false, "file:///etc/hostname", ""},
      {"to another scheme", 1, false, "ftp://127.0.0.1:21/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<LocalHttpServer> vendor;
    // The chain is built back to front: each new server redirects to the one built before it, and
    // the first one built redirects to the vendor or to `target`. With hops 5 the request goes
    // chain[4] → chain[3] → … → chain[0] → vendor.
    std::string next = c.target;
    if (c.lastToVendor) {
      vendor = std::make_unique<LocalHttpServer>(LocalHttpServer::okResponse(R"([{"company":"Example Networks"}])"));
      next = "http://" + vendor->hostAndPort() + kLookupPath;
    }
    std::vector<std::unique_ptr<LocalHttpServer>> chain;
    for (int i = 0; i < c.hops; ++i) {
      chain.push_back(std::make_unique<LocalHttpServer>(LocalHttpServer::redirectResponse(302, next)));
      next = "http://" + chain.back()->hostAndPort() + kLookupPath;
    }
    // The request starts at the server built last, so it passes through every hop.
    url_request_seam::redirectTo(chain.back()->hostAndPort());
    EXPECT_EQ(deviceinfo::getcompany(), c.vendor);
  }
}

TEST_F(VendorLookup, ANameServerThatNeverAnswersEndsTheRequestWithinItsLimit) {
  // The resolver waits 30 s for an answer that never comes; the request has
  // 1 s in all, the lookup of the service's name included.
  url_request_seam::redirectTo("vendor-lookup.test:80");
  // 1000 ms in all, against the 30 s the resolver is given: only the request's own limit can end
  // it in time.
  url_request_seam::setTimeLimit(std::chrono::milliseconds(1000));
  // The body runs in the child, so getcompany resolves vendor-lookup.test through the silent
  // server and nothing else.
  testing_support::IsolatedRun run = testing_support::runWithSilentNameServer(
      device.root() / "resolver", [] { return deviceinfo::getcompany(); }, std::chrono::seconds(30),
      std::chrono::seconds(90));
  // Without the namespaces, which usually need root, the test is skipped rather than failed.
  if (!run.isolated) GTEST_SKIP() << "no network and mount namespaces to be had here (needs root)";
  ASSERT_TRUE(run.finished) << "the request did not end";
  EXPECT_EQ(run.report, "") << "no vendor without an answer";
  // 5 s leaves room above the 1 s limit for the child's start and end, and stays far below the
  // resolver's 30 s.
  EXPECT_LT(run.elapsed, std::chrono::seconds(5));
}

TEST_F(VendorLookup, ANameServerThatNeverAnswersBeforeOneThatDoesStillGivesTheVendor) {
  // The resolver gives up on the first name server after its usual 5 s and
  // has the answer from the second; the request keeps its usual limits, and
  // the lookup of the service's name may take what the 10 s in all leave.
  testing_support::IsolatedRun run = testing_support::runWithSilentFirstNameServer(
      device.root() / "resolver",
      [] {
        // Started inside the child, because the child's loopback is not the parent's.
        LocalHttpServer server(LocalHttpServer::okResponse(R"([{"company":"Example Networks"}])"),
                               std::chrono::seconds(15));
        std::string port = server.hostAndPort().substr(server.hostAndPort().rfind(':'));
        url_request_seam::redirectTo("vendor-lookup.test" + port);
        return deviceinfo::getcompany();
      },
      std::chrono::seconds(90));
  if (!run.isolated) GTEST_SKIP() << "no network and mount namespaces to be had here (needs root)";
  ASSERT_TRUE(run.finished) << "the request did not end";
  EXPECT_EQ(run.report, "Example Networks");
  // More than 2 s shows the answer came only after the wait on the silent server.
  EXPECT_GT(run.elapsed, std::chrono::seconds(2)) << "the name was known only after the wait for the first server";
}

TEST_F(VendorLookup, NoGatewayStillAsksWithTheBarePath) {
  command_seam::setOutput("arp -a", "");
  url_request_seam::setReply(std::nullopt);
  EXPECT_EQ(deviceinfo::getcompany(), "");
  auto requests = url_request_seam::requests();
  ASSERT_EQ(requests.size(), 1u);
  // With an empty ARP listing there is no MAC, so the path stops at "/api/v2/", and the request
  // still goes out exactly once.
  EXPECT_EQ(requests[0].url, "http://" + std::string(deviceinfo::kVendorLookupHost) + "/api/v2/");
}

TEST_F(VendorLookup, NoServerGivesNothing) {
  // With nothing to connect to, the lookup gives an empty vendor rather than failing.
  url_request_seam::redirectTo(LocalHttpServer::closedHostAndPort());
  EXPECT_EQ(deviceinfo::getcompany(), "");
}

// vendorFromReply drops the first character of the reply, a whole code point even when it takes
// two UTF-16 units. It then reads one JSON value from the rest: a string "company" in an object is
// the vendor; otherwise the rest comes back unchanged. For example, "[]" loses "[" and gives "]",
// and 3000 "[" give 2999.
TEST(VendorReply, ReadAfterItsFirstCharacter) {
  struct Case {
    const char* what;
    std::string reply;
    std::string vendor;
  } cases[] = {
      {"an array holding the answer", R"([{"company":"Example Networks"}])", "Example Networks"},
      {"what follows the object is ignored", R"([{"company":"A"},{"company":"B"}])", "A"},
      {"an empty array: its closing bracket", "[]", "]"},
      {"not JSON: the reply without its first character", "xnot json", "not json"},
      {"an object at the top: its first character goes, so no object is read", R"({"company":"X"})",
       R"("company":"X"})"},
      {"a company that is not a string", R"([{"company":7}])", R"({"company":7}])"},
      {"the first character outside ASCII goes whole", "\xC3\xA9{\"company\":\"Z\"}", "Z"},
      {"a first character beyond U+FFFF goes whole, both halves", "\xF0\x9F\x98\x80{\"company\":\"Z\"}", "Z"},
      {"a value read that is no object: the rest as it stands", R"([["company"]])", R"(["company"]])"},
      {"an empty reply", "", ""},
      {"a reply that is not UTF-8", "[\xFF\xFE]", ""},
      {"comments are allowed", "[/* note */ {\"company\":\"C\"}]", "C"},
      {"nesting too deep for the reader", std::string(3000, '['), std::string(2999, '[')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deviceinfo::vendorFromReply(c.reply), c.vendor);
  }
}

TEST(UrlText, OnlyUrlCharactersMakeAUrl) {
  struct Case {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"http://host/api/v2/00-1b-63-84-45-e6", true},
      {u"http://host/api/v2/", true},
      {u"http://host/api/v2/0-1b-63-84-45-e6 ", false},
      {u"http://host/a\"b", false},
      {u"http://host/caf\u00e9", false},
      {u"http://host/%4g", false},
      {u"http://host/%4F", true},
      {u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    // URLWithString gives nothing for empty text, a space, a quote, a non-ASCII letter, or a % not
    // followed by two hex digits. "%4F" is a valid escape.
    EXPECT_EQ(NSURL::URLWithString(icu::UnicodeString(c.text)).has_value(), c.valid);
  }
}

}  // namespace
