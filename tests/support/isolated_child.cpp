#include "support/isolated_child.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace testing_support {

namespace {

constexpr int kNotIsolated = 126;  // the child's exit code when the namespaces or the set-up fail
constexpr int kBodyThrew = 125;    // the child's exit code when the body threw: isolated, not finished

void writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// In the child: the namespaces and the set-up, then `body`; its report goes
// to `out` as the elapsed milliseconds (8 bytes) and the text.
[[noreturn]] void runChild(int namespaces, const std::function<bool()>& setUp,
                           const std::function<std::string()>& body, int out) {
  if (::unshare(namespaces) != 0) ::_exit(kNotIsolated);
  if ((namespaces & CLONE_NEWNS) != 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    ::_exit(kNotIsolated);
  // An exception must not unwind out of the forked child: it would go on to
  // run the rest of the test program there.
  try {
    if (!setUp()) ::_exit(kNotIsolated);
  } catch (...) {
    ::_exit(kNotIsolated);
  }
  auto start = std::chrono::steady_clock::now();
  std::string report;
  try {
    report = body();
  } catch (...) {
    ::_exit(kBodyThrew);
  }
  int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  writeAll(out, &ms, sizeof ms);
  writeAll(out, report.data(), report.size());
  ::_exit(0);  // at once: threads the body left behind may still be waiting
}

}  // namespace

IsolatedRun runIsolated(int namespaces, const std::function<bool()>& setUp, const std::function<std::string()>& body,
                        std::chrono::seconds patience) {
  IsolatedRun run;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return run;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    runChild(namespaces, setUp, body, ends[1]);
  }
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    return run;
  }
  // Collect the report while waiting, so that a long one cannot stall the child.
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  std::string received;
  char buffer[4096];
  int status = 0;
  pid_t waited = 0;
  auto deadline = std::chrono::steady_clock::now() + patience;
  auto drain = [&] {
    ssize_t n;
    while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(n));
  };
  while ((waited = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (waited == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  drain();
  ::close(ends[0]);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotIsolated) return run;
  run.isolated = true;
  int64_t ms = 0;
  if (waited != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && received.size() >= sizeof ms) {
    std::memcpy(&ms, received.data(), sizeof ms);
    run.finished = true;
    run.elapsed = std::chrono::milliseconds(ms);
    run.report = received.substr(sizeof ms);
  }
  return run;
}

}  // namespace testing_support
