#include "foundation/pattern_worker.h"

#include <pthread.h>

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>

#include "cpu/vector_registers.h"
#include "foundation/match_deadline.h"
#include "foundation/pattern_worker_seam.h"
#include "foundation/text_wipe.h"

namespace {

// The workers' shared state. Made once and never freed: the workers wait on
// it for as long as the process lives, after this library's statics have
// been destroyed at exit too. The library is kept loaded (-z nodelete), ICU
// with it, so a worker may still run after the host has unloaded the
// plug-in.
struct Workers {
  std::mutex mutex;
  std::condition_variable jobWaiting;
  std::deque<std::shared_ptr<PatternJob>> queue;
  int threads = 0;  // never fewer than `running`: each job finds a thread
  std::atomic<int> running{0};  // jobs handed over and not yet ended
};

// How long a caller looks for its job's end before it sleeps on it.
constexpr std::chrono::microseconds kSpinBeforeSleeping{50};

// How much of a worker's stack is wiped after each job: more than a match or
// a compile in ICU reaches, which keep their backtracking on the heap.
constexpr std::size_t kStackWipedAfterJob = 64 * 1024;

Workers& workers() {
  static Workers* const shared = new Workers;
  return *shared;
}

// A match reads the typed text on the worker's thread, and what it moved
// through the registers and the stack frames below this one stays there
// until the next job: for as long as the process lives, if none comes. So
// each job is followed by a wipe of the stack it may have used and of the
// vector registers (cleared last, since the wipe itself goes through them).
[[gnu::noinline]] void wipeAfterJob() noexcept {
  alignas(64) unsigned char stack[kStackWipedAfterJob];
  ns_string::wipeBytes(stack, sizeof stack);
  cpu::clearVectorRegisters();
}

void workerLoop(Workers& w) {
  // The clock of this thread's processor time, which a caller reads while it
  // waits. It cannot fail for the calling thread on Linux; if it did, the
  // caller would read its own clock instead, see little time spent, and wait
  // up to its limit by the clock.
  clockid_t clock{};
  if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_THREAD_CPUTIME_ID;
  std::unique_lock<std::mutex> lock(w.mutex);
  for (;;) {
    w.jobWaiting.wait(lock, [&] { return !w.queue.empty(); });
    std::shared_ptr<PatternJob> job = std::move(w.queue.front());
    w.queue.pop_front();
    lock.unlock();
    runPatternJob(*job, clock);
    job.reset();  // a late job's pattern and text go here, before the count
    wipeAfterJob();
    w.running.fetch_sub(1);
    lock.lock();
  }
}

}  // namespace

void runPatternJob(PatternJob& job, clockid_t workerClock) noexcept {
  job.workerClock_ = workerClock;
  job.processorAtStart_ = processorTimeOf(workerClock);
  job.started_.store(true, std::memory_order_release);
  job.run();
  try {
    std::lock_guard<std::mutex> lock(job.mutex_);
    job.ended_ = true;
    job.endedFlag_.store(true, std::memory_order_release);
  } catch (...) {
    // Locking failed: the caller finds the job late, and nothing else.
    return;
  }
  job.endedSignal_.notify_all();
}

bool PatternJob::waitUntil(std::chrono::steady_clock::time_point until) {
  // An ordinary match ends within some tens of microseconds of its
  // hand-over; looking for its end that long first spares the caller a sleep
  // and a wake-up (BM_MatchOurs/9 in bench_pattern_compile).
  const auto spinUntil = std::min(until, std::chrono::steady_clock::now() + kSpinBeforeSleeping);
  while (!endedFlag_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < spinUntil) {
  }
  try {
    std::unique_lock<std::mutex> lock(mutex_);
    return endedSignal_.wait_until(lock, until, [&] { return ended_; });
  } catch (...) {
    return false;
  }
}

bool PatternJob::ended() {
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  } catch (...) {
    return false;
  }
}

std::chrono::nanoseconds PatternJob::processorTime() const {
  if (!started_.load(std::memory_order_acquire)) return std::chrono::nanoseconds::zero();
  // A clock that could not be read counts as no time spent: the caller then
  // waits up to its limit by the clock.
  const std::chrono::nanoseconds now = processorTimeOf(workerClock_);
  if (now == std::chrono::nanoseconds::max() || processorAtStart_ == std::chrono::nanoseconds::max()) {
    return std::chrono::nanoseconds::zero();
  }
  return now - processorAtStart_;
}

bool startPatternJob(std::shared_ptr<PatternJob> job) {
  if (!job) return false;
  Workers& w = workers();
  try {
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.running.load() >= kPatternJobsLimit) return false;
    if (w.threads <= w.running.load()) {
      // A job is often handed over in the middle of a key event. The system's
      // own libraries bind their symbols lazily, so starting a thread may go
      // through the dynamic linker, which saves every vector register to this
      // stack: registers that may still hold the text the event brought.
      cpu::clearVectorRegisters();
      std::thread(workerLoop, std::ref(w)).detach();
      ++w.threads;
    }
    w.queue.push_back(std::move(job));
    w.running.fetch_add(1);
  } catch (...) {
    // No memory, or no thread to be had: nothing started.
    return false;
  }
  w.jobWaiting.notify_one();
  return true;
}

namespace pattern_worker_seam {

int jobsRunning() { return workers().running.load(); }

bool waitForJobs(std::chrono::milliseconds atMost) {
  const auto end = std::chrono::steady_clock::now() + atMost;
  while (jobsRunning() > 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace pattern_worker_seam
