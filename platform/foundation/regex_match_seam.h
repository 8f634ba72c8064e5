// Test control over the pattern test's compiles: a count of the page patterns
// handed to a compile, a delay that makes every compile late, and a wait for
// compiles still running. Off unless a test turns them on; they count and
// wait for compiles, and never see a pattern or a text.
#pragma once

#include <chrono>

namespace regex_match_seam {

// Counts every compile started from now on, from zero.
void startCountingCompiles();
// The compiles counted since startCountingCompiles (0 when not counting).
long compilesSinceStart();
// Stops counting.
void stopCountingCompiles();

// Makes every compile started from now on wait `delay` before it compiles, as
// a dear pattern would; zero (the default) turns it off.
void delayCompiles(std::chrono::milliseconds delay);

// The compiles running now, late ones included.
int compilesRunning();
// Waits until no compile runs, or `atMost` has gone by; true when none runs.
// A test that makes late compiles waits for them, so that none outlives it.
bool waitForCompiles(std::chrono::milliseconds atMost);

}  // namespace regex_match_seam
