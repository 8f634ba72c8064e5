#include "foundation/pattern_compile.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/regex_match_seam.h"

namespace {

// Plain atomics: a late compile may still end after this library's statics
// have been destroyed at exit.
std::atomic<int> running{0};
std::atomic<bool> countingCompiles{false};
std::atomic<long> compilesCounted{0};
std::atomic<long long> compileDelayMs{0};

// What the caller and the compile's thread share; the last of the two to let
// go of it frees it, and with it a late compile's pattern.
struct CompileJob {
  explicit CompileJob(const icu::UnicodeString& source) : pattern(source) {}

  const icu::UnicodeString pattern;  // the thread's own copy: the caller's may go first
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  PatternCompile outcome;
};

void compileJob(CompileJob& job) {
  if (const long long delay = compileDelayMs.load(); delay > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
  PatternCompile outcome = compileHere(job.pattern);
  outcome.late = false;
  {
    std::lock_guard<std::mutex> lock(job.mutex);
    job.outcome = std::move(outcome);
    job.done = true;
  }
  job.ended.notify_one();
}

}  // namespace

PatternCompile compileHere(const icu::UnicodeString& pattern) {
  PatternCompile outcome;
  outcome.late = false;
  UParseError parseError{};
  outcome.compiled.reset(icu::RegexPattern::compile(pattern, 0, parseError, outcome.status));
  return outcome;
}

PatternCompile compileWithinBudget(const icu::UnicodeString& pattern) {
  if (running.fetch_add(1) >= kCompilesRunningLimit) {
    running.fetch_sub(1);
    return {};
  }
  bool started = false;
  try {
    auto job = std::make_shared<CompileJob>(pattern);
    if (job->pattern.isBogus()) {
      running.fetch_sub(1);
      return {};
    }
    // The thread runs code of this library and of ICU, and may still run
    // after the host has unloaded the plug-in: the library is kept loaded
    // (-z nodelete), ICU with it.
    std::thread([job]() mutable {
      try {
        compileJob(*job);
      } catch (...) {
        // Only locking could throw; the caller then finds the compile late.
      }
      job.reset();  // a late compile's pattern goes here, before the count
      running.fetch_sub(1);
    }).detach();
    started = true;
    if (countingCompiles) ++compilesCounted;
    std::unique_lock<std::mutex> lock(job->mutex);
    if (!job->ended.wait_for(lock, kPatternCompileBudget, [&] { return job->done; })) return {};
    return std::move(job->outcome);
  } catch (...) {
    // Out of memory, or no thread to be had: nothing compiled.
    if (!started) running.fetch_sub(1);
    return {};
  }
}

namespace regex_match_seam {

void startCountingCompiles() {
  compilesCounted = 0;
  countingCompiles = true;
}

long compilesSinceStart() { return compilesCounted; }

void stopCountingCompiles() {
  countingCompiles = false;
  compilesCounted = 0;
}

void delayCompiles(std::chrono::milliseconds delay) { compileDelayMs = delay.count(); }

int compilesRunning() { return running; }

bool waitForCompiles(std::chrono::milliseconds atMost) {
  const auto end = std::chrono::steady_clock::now() + atMost;
  while (running > 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace regex_match_seam
