#include "deviceinfo/answering_name_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

namespace {

constexpr std::size_t kHeaderSize = 12;

// The reply to the DNS message `query`: its header and question again, with
// the one record of `answer` when the question asks for an IPv4 address;
// nullopt when the message is no query of one question.
std::optional<std::string> replyTo(std::string_view query, in_addr answer) {
  auto byte = [&query](std::size_t i) { return static_cast<uint8_t>(query[i]); };
  if (query.size() < kHeaderSize || (byte(2) & 0x80) != 0) return std::nullopt;  // too short, or a reply
  if (byte(4) != 0 || byte(5) != 1) return std::nullopt;                           // not one question
  std::size_t end = kHeaderSize;
  while (end < query.size() && byte(end) != 0) end += 1u + byte(end);  // the name's labels
  if (end + 5 > query.size()) return std::nullopt;                     // its end, type and class
  const bool asksForIPv4 = byte(end + 1) == 0 && byte(end + 2) == 1 && byte(end + 3) == 0 && byte(end + 4) == 1;
  std::string reply(query.substr(0, end + 5));
  reply[2] = static_cast<char>(0x80 | (byte(2) & 0x01));  // a reply; recursion desired as asked
  reply[3] = static_cast<char>(0x80);                     // recursion available, no error
  reply.replace(6, 6, std::string{0, static_cast<char>(asksForIPv4 ? 1 : 0), 0, 0, 0, 0});
  if (asksForIPv4) {
    // The question's name (a pointer to offset 12), type A, class IN, 60 s to
    // live, four bytes of address.
    const char record[] = {'\xC0', '\x0C', 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};
    reply.append(record, sizeof record);
    reply.append(reinterpret_cast<const char*>(&answer.s_addr), 4);
  }
  return reply;
}

void serve(int fd, in_addr answer) {
  char buffer[512];
  for (;;) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (std::optional<std::string> reply = replyTo({buffer, static_cast<std::size_t>(n)}, answer))
      ::sendto(fd, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&from), length);
  }
}

}  // namespace

bool startAnsweringNameServer(in_addr listenOn, in_addr answer) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr = listenOn;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  std::thread([fd, answer] { serve(fd, answer); }).detach();
  return true;
}

}  // namespace testing_support
