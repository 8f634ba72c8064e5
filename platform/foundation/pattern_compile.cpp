#include "foundation/pattern_compile.h"

#include <atomic>
#include <new>
#include <thread>
#include <utility>

#include "foundation/pattern_worker_seam.h"

namespace {

// Plain atomics: a late compile may still end after this library's statics
// have been destroyed at exit.
std::atomic<bool> countingCompiles{false};
std::atomic<long> compilesCounted{0};
std::atomic<long long> compileDelayMs{0};

}  // namespace

void PatternCompile::run() noexcept {
  if (const long long delay = compileDelayMs.load(); delay > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
  if (pattern_.isBogus()) {  // the copy could not be made: no memory
    status = U_MEMORY_ALLOCATION_ERROR;
    return;
  }
  UParseError parseError{};
  UErrorCode outcome = U_ZERO_ERROR;
  icu::RegexPattern* built = icu::RegexPattern::compile(pattern_, 0, parseError, outcome);
  try {
    compiled.reset(built);
  } catch (...) {
    // shared_ptr deletes what it could not take, and then throws: no memory,
    // which says nothing about the pattern.
    outcome = U_MEMORY_ALLOCATION_ERROR;
  }
  status = outcome;
}

std::shared_ptr<PatternCompile> startCompile(const icu::UnicodeString& pattern) {
  std::shared_ptr<PatternCompile> job;
  try {
    job = std::make_shared<PatternCompile>(pattern);
  } catch (...) {
    return nullptr;
  }
  if (!startPatternJob(job)) return nullptr;
  if (countingCompiles) ++compilesCounted;
  return job;
}

namespace pattern_worker_seam {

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

}  // namespace pattern_worker_seam
