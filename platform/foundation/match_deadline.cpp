#include "foundation/match_deadline.h"

#include <thread>

#include "foundation/pattern_worker_seam.h"

namespace {

// Off unless a test turns it on: a sleep at a match's first check, as a busy
// machine would keep the thread waiting.
std::atomic<long long> sleepInsideMatchMs{0};

constexpr std::chrono::nanoseconds kUnreadable = std::chrono::nanoseconds::max();

}  // namespace

std::chrono::nanoseconds processorTimeOf(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return kUnreadable;
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds threadProcessorTime() { return processorTimeOf(CLOCK_THREAD_CPUTIME_ID); }

MatchDeadline::MatchDeadline(std::chrono::nanoseconds budget, const std::atomic<bool>* stop)
    : budget_(budget),
      processorAtStart_(threadProcessorTime()),
      checkAt_(std::chrono::steady_clock::now() + budget),
      stop_(stop) {}

bool MatchDeadline::passed() {
  if (passed_) return true;
  if (firstCheck_) {
    firstCheck_ = false;
    if (const long long ms = sleepInsideMatchMs.load(std::memory_order_relaxed); ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  }
  if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) return passed_ = true;
  if (std::chrono::steady_clock::now() < checkAt_) return false;
  return spent();
}

bool MatchDeadline::spent() {
  const std::chrono::nanoseconds now = threadProcessorTime();
  // A CPU clock that could not be read (never seen on Linux) leaves the
  // steady clock to decide.
  if (now == kUnreadable || processorAtStart_ == kUnreadable) return passed_ = true;
  const std::chrono::nanoseconds used = now - processorAtStart_;
  if (used >= budget_) return passed_ = true;
  // The thread cannot have had the processor for longer than the clock ran,
  // so the budget cannot be spent before the time left has gone by.
  checkAt_ = std::chrono::steady_clock::now() + (budget_ - used);
  return false;
}

namespace pattern_worker_seam {

void sleepInsideMatches(std::chrono::milliseconds sleep) { sleepInsideMatchMs = sleep.count(); }

}  // namespace pattern_worker_seam
