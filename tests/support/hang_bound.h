// A generous bound on one call, to catch a call that hangs the host's thread.
// It is no benchmark and says nothing of speed: it only tells a call that
// the shipped code bounds from one that runs away. The shipped code bounds
// every call whatever the page sets, well below it: a pattern match stops at
// its deadline or is held back by its text limit (within some 20 to 30 ms
// here), a pattern compile is waited for at most 40 ms, once per value. A call
// that runs away takes seconds or more.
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
