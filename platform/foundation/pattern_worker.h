// The threads that do ICU's work on a page's patterns, compiles and matches
// alike, so that the caller (the host's thread, in a key or an output call)
// can stop waiting whatever ICU does.
//
// ICU's compile has no limit of its own, and a match has stretches no check
// of ours reaches (regex_match.h says which): only a wait the caller can end
// bounds the call. A job is handed to a worker, the caller waits for it up to
// a bound of its own and then goes on without it; a job left behind ends on
// its own (a match at its deadline, soon after; a compile when ICU is done)
// and frees what it holds.
//
// The workers are few and live as long as the process: a hand-over wakes a
// waiting thread rather than starting one. At most kPatternJobsLimit jobs run
// at once, the ones waited for and the ones left behind; past it, a job is
// not started at all, and its caller answers as for a late one and tries
// again at a later call. A page that sets dear patterns again and again so
// keeps at most that many threads at work.
#pragma once

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// The most jobs running at once, late ones included.
inline constexpr int kPatternJobsLimit = 4;

// A job for a worker. The caller and the worker share it (shared_ptr): the
// last of the two to let go of it frees it.
class PatternJob {
 public:
  virtual ~PatternJob() = default;
  PatternJob(const PatternJob&) = delete;
  PatternJob& operator=(const PatternJob&) = delete;

  // Waits until the job has ended or `until` has come; true when it has
  // ended, and what it left is then the caller's to read.
  bool waitUntil(std::chrono::steady_clock::time_point until);
  bool ended();

  // The processor time the worker has spent on this job, read by the caller
  // while it waits; zero before the job starts. Once the job has ended the
  // worker's clock runs on for its next job, so the figure is of use only
  // while ended() is false.
  std::chrono::nanoseconds processorTime() const;

  // Tells the job that nobody waits for its answer any more; a match stops
  // at its next check.
  void abandon() { abandoned_.store(true, std::memory_order_relaxed); }

 protected:
  PatternJob() = default;
  const std::atomic<bool>& abandoned() const { return abandoned_; }

 private:
  friend void runPatternJob(PatternJob& job, clockid_t workerClock) noexcept;

  // The work, on the worker's thread. Must not throw.
  virtual void run() noexcept = 0;

  std::mutex mutex_;
  std::condition_variable endedSignal_;
  bool ended_ = false;
  // Set by the worker as the job starts, before `started_`.
  clockid_t workerClock_{};
  std::chrono::nanoseconds processorAtStart_{};
  std::atomic<bool> started_{false};
  std::atomic<bool> endedFlag_{false};  // ended_, for a look without the lock
  std::atomic<bool> abandoned_{false};
};

// startPatternJob hands `job` to a worker. False when kPatternJobsLimit jobs
// already run, or no thread could be started: the job was not started, and
// the caller may try again later. Never throws.
bool startPatternJob(std::shared_ptr<PatternJob> job);
