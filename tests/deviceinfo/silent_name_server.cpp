#include "deviceinfo/silent_name_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

namespace testing_support {

namespace {

constexpr int kNotIsolated = 126;  // the child's exit code when a namespace step fails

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

// A UDP socket on 127.0.0.1:53 that is never read from and never answers;
// it lives as long as the child.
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

// In the child: the namespaces and files, then `body`.
[[noreturn]] void runChild(const std::filesystem::path& scratch, const std::function<int()>& body, int report) {
  if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !bringLoopbackUp() ||
      !openSilentServer() || !bindOver(scratch / "resolv.conf", "/etc/resolv.conf"))
    ::_exit(kNotIsolated);
  // Names are looked up with the name server alone, whatever the machine's
  // own order says (where there is such a file to cover).
  bindOver(scratch / "nsswitch.conf", "/etc/nsswitch.conf");
  auto start = std::chrono::steady_clock::now();
  int code = body();
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  long long ms = elapsed.count();
  if (::write(report, &ms, sizeof ms) != static_cast<ssize_t>(sizeof ms)) code = 125;
  ::_exit(code);  // leave at once: the lookup's thread may still be waiting on the name server
}

}  // namespace

SilentLookupRun runWithSilentNameServer(const std::filesystem::path& scratch, const std::function<int()>& body,
                                        std::chrono::seconds patience) {
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch / "resolv.conf") << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
  std::ofstream(scratch / "nsswitch.conf") << "hosts: dns\n";
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    runChild(scratch, body, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  SilentLookupRun run;
  if (child < 0) {
    ::close(pipeEnds[0]);
    return run;
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + patience;
  pid_t waited = 0;
  while ((waited = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (waited == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  long long ms = 0;
  bool reported = ::read(pipeEnds[0], &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms);
  ::close(pipeEnds[0]);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotIsolated) return run;
  run.isolated = true;
  if (waited != 0 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (reported) run.elapsed = std::chrono::milliseconds(ms);
  return run;
}

}  // namespace testing_support
