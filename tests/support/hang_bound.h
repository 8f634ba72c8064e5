// A generous bound on one call, to catch a call that hangs the host's thread.
// It is no benchmark: a call that finishes normally takes a small fraction of
// it, one that runs away takes seconds or more.
#pragma once

#include <chrono>
#include <utility>

namespace testing_support {

inline constexpr double kHangBoundMs = 500;

// Runs `call` and answers the milliseconds it took.
template <typename Call>
double millisecondsTaken(Call&& call) {
  const auto start = std::chrono::steady_clock::now();
  std::forward<Call>(call)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace testing_support
