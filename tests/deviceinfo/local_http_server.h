// A one-exchange HTTP server on 127.0.0.1 for tests of web requests: it
// accepts one connection, keeps the request's head, sends `reply` as it
// stands (a whole HTTP response, or anything else) and closes. It waits at
// most `patience` (5 s unless given) for each step and then gives up, so a
// test never hangs on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace testing_support {

class LocalHttpServer {
 public:
  explicit LocalHttpServer(std::string reply, std::chrono::milliseconds patience = std::chrono::seconds(5));
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // "127.0.0.1:<port>"
  std::string hostAndPort() const;
  // The head of the request received (request line and header lines), once
  // the exchange is over; empty when none came.
  std::string requestHead();

  // "127.0.0.1:<port>" of a port that nothing listens on (connections to it
  // are refused at once).
  static std::string closedHostAndPort();

  // A whole HTTP/1.1 response with status 200 and `body`.
  static std::string okResponse(const std::string& body);
  // A whole HTTP/1.1 response with the redirection status `status` (301,
  // 302, ...), the header "Location: <location>" and a body of its own.
  static std::string redirectResponse(int status, const std::string& location);

 private:
  void serve();

  std::string reply_;
  int patienceMs_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::string head_;
  std::thread thread_;
};

}  // namespace testing_support
