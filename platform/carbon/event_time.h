// The time stamp the platform gives its events: seconds since the system
// started, as a floating-point number.
#pragma once

typedef double EventTime;

// GetCurrentEventTime answers the current event time: the monotonic clock in
// seconds, or the time the seam fixed.
EventTime GetCurrentEventTime();
