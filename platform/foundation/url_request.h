// The platform's URLs and its blocking URL request (NSURL,
// NSMutableURLRequest, NSURLConnection's synchronous send).
//
// In this stand-in requests go out through libcurl: plain HTTP or HTTPS,
// redirections followed (at most 5, each to an HTTP or HTTPS URL), at most
// 10 s in all, and a reply body of at most 1 MiB; a request that breaks one
// of these limits fails. The time limit covers the name lookups too: a
// request ends within 10 s whatever the system's resolver is set to, and a
// lookup may take whatever of it is left. A lookup the resolver has not
// answered by then goes on in a thread of its own until the resolver gives
// up, and its answer is dropped; this library stays loaded for that thread.
#pragma once

#include <unicode/unistr.h>

#include <optional>
#include <string>
#include <vector>

class NSURL {
 public:
  // URLWithString answers the URL written as `text`, or nullopt when the text
  // is not a URL: it may hold only the characters URLs allow (a blank, a
  // double quote, <, >, \, ^, `, {, |, }, a control character or a non-ASCII
  // character make it invalid), and "%" only before two hexadecimal digits.
  static std::optional<NSURL> URLWithString(const icu::UnicodeString& text);

  const std::string& absoluteString() const { return text_; }

 private:
  explicit NSURL(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

class NSMutableURLRequest {
 public:
  void setURL(const NSURL& url) { url_ = url; }
  void setHTTPMethod(const icu::UnicodeString& method);

  const std::optional<NSURL>& URL() const { return url_; }
  const std::string& HTTPMethod() const { return method_; }

 private:
  std::optional<NSURL> url_;
  std::string method_ = "GET";
};

namespace NSURLConnection {

// sendSynchronousRequest sends the request and waits for the reply, following
// redirections; answers the body of the final reply, whatever its HTTP status,
// or nullopt when the request fails (no URL, no connection, a broken limit, a
// redirection to another scheme or one too many).
std::optional<std::string> sendSynchronousRequest(const NSMutableURLRequest& request);

}  // namespace NSURLConnection
