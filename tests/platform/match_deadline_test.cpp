// A match's deadline counts the processor time its thread had: a thread kept
// from the processor past the deadline by the clock (here, asleep) is still
// within it, and one that works for its budget has passed it.
#include "foundation/match_deadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kBudget{20};

// Works on this thread until `deadline` has passed; answers how long that
// took by the clock.
Clock::duration workUntilPassed(MatchDeadline& deadline) {
  const Clock::time_point start = Clock::now();
  volatile unsigned sink = 0;
  while (!deadline.passed()) {
    for (int i = 0; i < 1000; ++i) sink = sink + i;
  }
  return Clock::now() - start;
}

TEST(MatchDeadline, CountsTheProcessorTimeOfItsThread) {
  MatchDeadline deadline(kBudget);
  EXPECT_FALSE(deadline.passed());
  std::this_thread::sleep_for(kBudget * 3);
  EXPECT_FALSE(deadline.passed()) << "asleep past the clock's deadline, the thread had no processor time";
  const std::chrono::nanoseconds before = threadProcessorTime();
  workUntilPassed(deadline);
  EXPECT_GE(threadProcessorTime() - before, kBudget * 9 / 10) << "the budget was worked, less what the first checks took";
  EXPECT_TRUE(deadline.passed()) << "and stays passed";
}

TEST(MatchDeadline, AStopEndsItAtTheNextCheck) {
  std::atomic<bool> stop{false};
  MatchDeadline deadline(std::chrono::hours(1), &stop);
  EXPECT_FALSE(deadline.passed());
  stop = true;
  EXPECT_TRUE(deadline.passed());
  stop = false;
  EXPECT_TRUE(deadline.passed()) << "once passed, it stays passed";
}

TEST(MatchDeadline, ANoughtBudgetHasPassedAtOnce) {
  MatchDeadline deadline(std::chrono::nanoseconds(0));
  EXPECT_TRUE(deadline.passed());
}

}  // namespace
