// A generous bound on one call, to catch a call that hangs the host's thread.
// It is no benchmark and says nothing of speed: it only tells a call that
// the shipped code bounds from one that runs away. The shipped code bounds
// every call whatever the page sets, well below it: the test of a text
// against a page's pattern, its compile and its match, is waited for at most
// 80 ms by the clock (kPatternCallLimit), less when the worker has had the
// processor for the match's deadline. A call that runs away takes seconds or
// more.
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
