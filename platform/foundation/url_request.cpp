#include "foundation/url_request.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "foundation/url_request_seam.h"

namespace {

using std::chrono::milliseconds;

constexpr std::size_t kBodyLimit = 1 << 20;
constexpr milliseconds kTotalTimeout{10000};
constexpr long kMaxRedirections = 5;

struct RequestState {
  std::optional<std::string> redirect;            // host:port
  std::optional<std::optional<std::string>> reply;  // canned
  milliseconds totalTimeout = kTotalTimeout;
  bool recording = false;
  std::vector<url_request_seam::Request> requests;  // filled only while recording is on
};

RequestState& state() {
  static RequestState s;
  return s;
}

bool allowedInURL(char16_t c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  return std::u16string_view(u"\"<>\\^`{|}").find(c) == std::u16string_view::npos;
}

bool isHex(char16_t c) { return c < 0x80 && std::isxdigit(static_cast<unsigned char>(c)); }

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  std::size_t n = size * count;
  if (body->size() + n > kBodyLimit) return 0;  // too long: the transfer fails
  body->append(data, n);
  return n;
}

// The URL to fetch: the request's own, or its path on the redirect target.
std::optional<std::string> targetURL(const std::string& url) {
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> schemeText(scheme);
  if (std::strcmp(scheme, "http") != 0 && std::strcmp(scheme, "https") != 0) return std::nullopt;
  if (const auto& redirect = state().redirect) {
    std::size_t colon = redirect->rfind(':');
    std::string host = redirect->substr(0, colon);
    std::string port = colon == std::string::npos ? "80" : redirect->substr(colon + 1);
    if (curl_url_set(parsed.get(), CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
        curl_url_set(parsed.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl_url_set(parsed.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK)
      return std::nullopt;
  }
  char* full = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> fullText(full);
  return std::string(full);
}

std::optional<std::string> fetch(const std::string& url, const std::string& method) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::optional<std::string> target = targetURL(url);
  if (!target) return std::nullopt;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;
  std::string body;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, target->c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirections);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // One limit for the whole request. libcurl counts the name lookup into its
  // connect limit too, so no shorter one is set: a resolver that gets its
  // answer from a second name server once the first has timed out (5 s by
  // default) still leaves time to connect and fetch.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(state().totalTimeout.count()));
  // The limit also cuts short a name lookup that the system's resolver is
  // still waiting on, but by default the clean-up then waits for the lookup's
  // thread to end, as long as the resolver's own time-outs take (tens of
  // seconds with unreachable name servers). Quick exit leaves that thread to
  // finish on its own and drop its result, so the request ends within the
  // limit. The thread then runs on in libcurl after the request has returned,
  // and a host may unload the plug-in meanwhile: this library is linked never
  // to be unloaded (-z nodelete), so libcurl's code stays for that thread.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  if (state().redirect) curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  if (curl_easy_perform(c) != CURLE_OK) return std::nullopt;
  return body;
}

}  // namespace

std::optional<NSURL> NSURL::URLWithString(const icu::UnicodeString& text) {
  if (text.isBogus() || text.isEmpty()) return std::nullopt;
  for (int32_t i = 0; i < text.length(); ++i) {
    char16_t c = text.charAt(i);
    if (!allowedInURL(c)) return std::nullopt;
    if (c == u'%' && (i + 2 >= text.length() || !isHex(text.charAt(i + 1)) || !isHex(text.charAt(i + 2))))
      return std::nullopt;
  }
  std::string ascii;
  text.toUTF8String(ascii);
  return NSURL(std::move(ascii));
}

void NSMutableURLRequest::setHTTPMethod(const icu::UnicodeString& method) {
  method_.clear();
  method.toUTF8String(method_);
}

namespace NSURLConnection {

std::optional<std::string> sendSynchronousRequest(const NSMutableURLRequest& request) {
  if (!request.URL()) return std::nullopt;
  const std::string& url = request.URL()->absoluteString();
  if (state().recording) state().requests.push_back({request.HTTPMethod(), url});
  if (state().reply) return *state().reply;
  return fetch(url, request.HTTPMethod());
}

}  // namespace NSURLConnection

namespace url_request_seam {

void redirectTo(const std::string& hostAndPort) { state().redirect = hostAndPort; }
void setReply(std::optional<std::string> body) { state().reply = std::move(body); }
void setTimeLimit(std::chrono::milliseconds total) { state().totalTimeout = total; }
std::vector<Request> requests() { return state().requests; }
void setRecording(bool on) {
  state().recording = on;
  if (!on) std::vector<Request>().swap(state().requests);
}
void reset() {
  const bool recording = state().recording;
  state() = RequestState{};
  state().recording = recording;
}

}  // namespace url_request_seam
