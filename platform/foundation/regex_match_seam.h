// Test control over the pattern test: a count of the patterns handed to ICU to
// compile. Off unless a test starts it; it counts compiles, never a pattern or
// a text.
#pragma once

namespace regex_match_seam {

// Counts every compile from now on, from zero.
void startCountingCompiles();
// The compiles counted since startCountingCompiles (0 when not counting).
long compilesSinceStart();
// Stops counting.
void stopCountingCompiles();

}  // namespace regex_match_seam
