// Test control over the URL requests: where they go, or what they answer,
// and what was asked.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace url_request_seam {

// Send every request over plain HTTP to `hostAndPort` (e.g.
// "127.0.0.1:8080") in place of the URL's own host, keeping its path;
// proxies are not used. A redirection the reply asks for goes where it points.
void redirectTo(const std::string& hostAndPort);

// Answer every request with `body` (nullopt: the request fails) without any
// connection.
void setReply(std::optional<std::string> body);

// A time limit in place of the usual 10 s in all.
void setTimeLimit(std::chrono::milliseconds total);

// The requests sent since the last reset while recording was on, with their
// URL as the request gave it.
struct Request {
  std::string method;
  std::string url;
};
std::vector<Request> requests();
// Recording of the requests is off at the start and never turned on by the
// plug-in; turning it off empties the list.
void setRecording(bool on);

// Forgets the redirect, the canned reply and the requests; recording stays on
// or off as it was.
void reset();

}  // namespace url_request_seam
