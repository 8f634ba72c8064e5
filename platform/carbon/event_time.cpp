/*
 * Answers the event time from the steady clock's seconds, or from a value the seam fixed, which
 * holds until resetEventTime clears it.
 */
#include "carbon/event_time.h"

#include <chrono>
#include <optional>

#include "carbon/carbon_seam.h"
#include "carbon/seam_state.h"

namespace {

// Empty means follow the clock; shared by the three functions below.
std::optional<double>& fixedTime() {
  static std::optional<double> t;
  return t;
}

}  // namespace

EventTime GetCurrentEventTime() {
  if (fixedTime()) return *fixedTime();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace carbon_seam {

void setCurrentEventTime(double seconds) { fixedTime() = seconds; }

}  // namespace carbon_seam

namespace carbon_state {

void resetEventTime() { fixedTime().reset(); }

}  // namespace carbon_state
