#include "deviceinfo/silent_name_server.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace testing_support {

namespace {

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

// A UDP socket on 127.0.0.1:53 that is never read and never answers; it
// lives as long as the child.
bool openSilentServer() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool bindOver(const std::filesystem::path& file, const char* target) {
  return ::mount(file.c_str(), target, nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace

IsolatedRun runWithSilentNameServer(const std::filesystem::path& scratch, const std::function<std::string()>& body,
                                    std::chrono::seconds patience) {
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch / "resolv.conf") << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
  std::ofstream(scratch / "nsswitch.conf") << "hosts: dns\n";
  auto setUp = [&scratch] {
    if (!bringLoopbackUp() || !openSilentServer() || !bindOver(scratch / "resolv.conf", "/etc/resolv.conf"))
      return false;
    // Names go to the name server alone, whatever the machine's own order
    // says (where it has such a file).
    bindOver(scratch / "nsswitch.conf", "/etc/nsswitch.conf");
    return true;
  };
  return runIsolated(CLONE_NEWNET | CLONE_NEWNS, setUp, body, patience);
}

}  // namespace testing_support
