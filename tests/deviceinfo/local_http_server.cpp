#include "deviceinfo/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

// Reading stops once this many bytes have arrived, so an endless head cannot make received grow
// without bound.
constexpr std::size_t kHeadLimit = 64 * 1024;

// True only when poll reports the descriptor readable within patienceMs; a timeout (0) and an
// error (-1) both give false.
bool readable(int fd, int patienceMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, patienceMs) == 1;
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::string reply, std::chrono::milliseconds patience)
    : reply_(std::move(reply)), patienceMs_(static_cast<int>(patience.count())) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // sin_port is zero, so bind takes any free port, and getsockname reads the chosen one back into
  // address.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no loopback listener");
  port_ = ntohs(address.sin_port);
  // The thread starts last, once listener_ and port_ are ready, since serve uses the listener.
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // serve may still be waiting in poll for up to the patience; the listener must stay open until
  // the join returns.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string LocalHttpServer::hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string LocalHttpServer::requestHead() {
  // Joining first makes head_ complete; a later call finds the thread no longer joinable and
  // returns the same head.
  if (thread_.joinable()) thread_.join();
  return head_;
}

std::string LocalHttpServer::closedHostAndPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (fd >= 0) ::close(fd);  // bound but never listening: the port is closed
  if (!bound) throw std::runtime_error("no loopback port");
  return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

std::string LocalHttpServer::okResponse(const std::string& body) {
  // Content-Length is the body's byte count, and Connection: close matches the server closing
  // right after the reply.
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string LocalHttpServer::redirectResponse(int status, const std::string& location) {
  const std::string body = R"([{"company":"The redirection's own body"}])";
  return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

void LocalHttpServer::serve() {
  // If no connection comes within the patience, the thread just ends and head_ stays empty.
  if (!readable(listener_, patienceMs_)) return;
  int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  std::string received;
  char buffer[4096];
  // The loop ends when the blank line appears, the limit is reached, the peer stays silent for the
  // patience, or recv reports close or error.
  while (received.find("\r\n\r\n") == std::string::npos && received.size() < kHeadLimit &&
         readable(connection, patienceMs_)) {
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  // Keeps everything before the first blank line; when none came, find gives npos and substr keeps
  // all the bytes received.
  head_ = received.substr(0, received.find("\r\n\r\n"));
  std::size_t sent = 0;
  while (sent < reply_.size()) {
    // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE; a short send resumes
    // from the offset reached.
    ssize_t n = ::send(connection, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(connection);
}

}  // namespace testing_support
