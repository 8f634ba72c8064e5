// A machine whose name server never answers, for tests of what a request
// does while a name lookup hangs: a child process with a network and a mount
// namespace of its own, in which the loopback interface is up, a UDP socket
// on 127.0.0.1:53 takes every query and answers none, and the system's
// resolver configuration names it (resolver time-outs as long as the
// resolver allows). Nothing of this reaches the calling process or any
// network. Needs root; where the namespaces cannot be had, nothing runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace testing_support {

// The outcome of a run with the silent name server.
struct SilentLookupRun {
  bool isolated = false;  // false: the namespaces could not be made, `body` did not run
  int exitCode = -1;      // what `body` answered, -1 when the child did not end by itself
  std::chrono::milliseconds elapsed{0};  // how long `body` took in the child
};

// runWithSilentNameServer runs `body` in such a child, writing the resolver
// files it needs under `scratch`, and waits at most `patience` for it (the
// child is killed past that). `body` answers the child's exit code (0..125).
SilentLookupRun runWithSilentNameServer(const std::filesystem::path& scratch, const std::function<int()>& body,
                                        std::chrono::seconds patience);

}  // namespace testing_support
