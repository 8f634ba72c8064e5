// Resets of the Carbon stand-in's recorded state, one per file that keeps
// some; carbon_seam::reset calls them all. Internal to platform/carbon.
#pragma once

namespace carbon_state {

void resetInputSources();
void resetEventTime();

}  // namespace carbon_state
