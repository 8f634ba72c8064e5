// The deadline of one match on a page's pattern, counted in the processor time
// of the thread that matches, not in the time the clock shows.
//
// A match checks its deadline often (at each chunk of text ICU reads, at each
// tick of ICU's step count), so a check reads the steady clock only, which
// costs some tens of nanoseconds. Only once the steady clock has passed the
// deadline does a check read the thread's CPU clock (a system call): when the
// thread had the processor for the whole budget, the deadline has passed;
// when the machine kept it waiting (other threads had the processor, or the
// thread was not yet scheduled), the deadline moves on by the budget still
// left, and the match goes on. A busy machine thus does not decide a match;
// only the match's own work does.
#pragma once

#include <time.h>

#include <atomic>
#include <chrono>

// The time a CPU clock (a thread's, from pthread_getcpuclockid) shows;
// nanoseconds::max() if the clock could not be read.
std::chrono::nanoseconds processorTimeOf(clockid_t clock);

// The processor time the calling thread has had since it started;
// nanoseconds::max() if the clock could not be read.
std::chrono::nanoseconds threadProcessorTime();

class MatchDeadline {
 public:
  // A deadline `budget` of processor time from now. `stop`, when given, ends
  // the match at the next check once it is set (nobody waits for its answer).
  explicit MatchDeadline(std::chrono::nanoseconds budget, const std::atomic<bool>* stop = nullptr);

  // Whether the deadline has passed; once it has, it stays passed.
  bool passed();

 private:
  // The slow half of passed(): the steady clock is past checkAt_.
  bool spent();

  std::chrono::nanoseconds budget_;
  std::chrono::nanoseconds processorAtStart_;
  std::chrono::steady_clock::time_point checkAt_;  // the CPU clock is not read before
  const std::atomic<bool>* stop_;
  bool firstCheck_ = true;
  bool passed_ = false;
};
