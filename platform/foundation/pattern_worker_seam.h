// Test control over the work done on page patterns by the pattern workers: a
// count of the compiles started, a delay that makes compiles late, a sleep
// inside each match as a busy machine would cause, and a wait for the jobs
// still running. Off unless a test turns them on; they count, delay and wait
// for jobs, and never see a pattern or a text.
#pragma once

#include <chrono>

namespace pattern_worker_seam {

// Counts every compile started from now on, from zero.
void startCountingCompiles();
// The compiles counted since startCountingCompiles (0 when not counting).
long compilesSinceStart();
// Stops counting.
void stopCountingCompiles();

// Makes every compile started from now on wait `delay` before it compiles, as
// a dear pattern would; zero (the default) turns it off.
void delayCompiles(std::chrono::milliseconds delay);

// Makes every match started from now on sleep `sleep` at its first check of
// its deadline, inside ICU's match, as a thread kept waiting by a busy
// machine would; zero (the default) turns it off.
void sleepInsideMatches(std::chrono::milliseconds sleep);

// The jobs (compiles and matches) running now, late ones included.
int jobsRunning();
// Waits until no job runs, or `atMost` has gone by; true when none runs. A
// test that leaves jobs late waits for them, so that none outlives it.
bool waitForJobs(std::chrono::milliseconds atMost);

}  // namespace pattern_worker_seam
