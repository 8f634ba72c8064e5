// Runs a piece of a test in a child process with Linux namespaces of its own
// (a network of its own, a mount table of its own), so that it can set up
// interfaces, routes or system files as a machine would have them without
// touching this machine. Needs root; where the namespaces or the set-up
// cannot be had, the piece does not run and the test can skip.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

struct IsolatedRun {
  bool isolated = false;  // false: the namespaces or the set-up failed, `body` did not run
  bool finished = false;  // `body` returned and the child ended in time
  std::string report;     // what `body` answered
  std::chrono::milliseconds elapsed{0};  // how long `body` took
};

// runIsolated forks a child that enters new namespaces of the kinds in
// `namespaces` (CLONE_NEWNET, CLONE_NEWNS; mounts are made private to the
// child), runs `setUp` (false: not isolated) and then `body`, whose answer
// comes back as the report. The child is killed when it has not ended
// within `patience`.
IsolatedRun runIsolated(int namespaces, const std::function<bool()>& setUp, const std::function<std::string()>& body,
                        std::chrono::seconds patience);

}  // namespace testing_support
