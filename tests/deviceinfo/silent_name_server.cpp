/*
 * Sets up, in an isolated child with a network and a mount table of its own, a resolver that asks
 * only loopback name servers. runWithNameServers writes resolv.conf and an nsswitch.conf that says
 * "hosts: dns" under the scratch directory. In the child, set-up brings lo up, starts the servers
 * and bind-mounts those files over /etc. The two public entry points differ only in the resolver
 * text and in the servers they start.
 */
#include "deviceinfo/silent_name_server.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "deviceinfo/answering_name_server.h"

namespace testing_support {

namespace {

// Reads lo's flags and writes them back with IFF_UP added, so the other flags stay as they were.
// If the read fails, the write is skipped and the result is false.
bool bringLoopbackUp() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  return up;
}

// 127.0.0.<last>
in_addr loopbackAddress(uint8_t last) { return in_addr{htonl(0x7F000000u | last)}; }

// A UDP socket on `at`:53 that is never read and never answers; it lives as
// long as the child.
bool openSilentServer(in_addr at) {
  // When socket() fails, the && below gives false before bind is tried.
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr = at;
  return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool bindOver(const std::filesystem::path& file, const char* target) {
  return ::mount(file.c_str(), target, nullptr, MS_BIND, nullptr) == 0;
}

// Runs `body` in a child whose resolver files are `resolvConf` and whose name
// servers `startServers` starts.
IsolatedRun runWithNameServers(const std::filesystem::path& scratch, const std::string& resolvConf,
                               const std::function<bool()>& startServers, const std::function<std::string()>& body,
                               std::chrono::seconds patience) {
  // The files are written by the parent, before the child is started.
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch / "resolv.conf") << resolvConf;
  std::ofstream(scratch / "nsswitch.conf") << "hosts: dns\n";
  auto setUp = [&] {
    // The order matters: lo must be up before the servers can bind to its addresses. A failure in
    // any of these three steps stops set-up.
    if (!bringLoopbackUp() || !startServers() || !bindOver(scratch / "resolv.conf", "/etc/resolv.conf"))
      return false;
    // Names go to the name servers alone, whatever the machine's own order
    // says (where it has such a file).
    bindOver(scratch / "nsswitch.conf", "/etc/nsswitch.conf");
    return true;
  };
  // All of set-up runs in the child, so the sockets and mounts last only as long as the child
  // does.
  return runIsolated(CLONE_NEWNET | CLONE_NEWNS, setUp, body, patience);
}

}  // namespace

IsolatedRun runWithSilentNameServer(const std::filesystem::path& scratch, const std::function<std::string()>& body,
                                    std::chrono::seconds resolverTimeout, std::chrono::seconds patience) {
  // There is one server and "attempts:1", so the resolver sends one query, waits resolverTimeout
  // and gives up. For example, 30 s gives "options timeout:30 attempts:1".
  return runWithNameServers(
      scratch,
      "nameserver 127.0.0.1\noptions timeout:" + std::to_string(resolverTimeout.count()) + " attempts:1\n",
      [] { return openSilentServer(loopbackAddress(1)); }, body, patience);
}

IsolatedRun runWithSilentFirstNameServer(const std::filesystem::path& scratch,
                                         const std::function<std::string()>& body, std::chrono::seconds patience) {
  return runWithNameServers(
      scratch, "nameserver 127.0.0.2\nnameserver 127.0.0.3\n",
      [] {
        // The answering server is started only if the silent one bound.
        return openSilentServer(loopbackAddress(2)) &&
               startAnsweringNameServer(loopbackAddress(3), loopbackAddress(1));
      },
      body, patience);
}

}  // namespace testing_support
