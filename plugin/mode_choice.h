// The choice of how an instance lives in the page: a pure decision over the
// system version and the host's answers to its capability questions.
#pragma once

#include <cstdint>
#include <functional>

#include "npapi/npapi.h"
#include "plugin/instance_record.h"

namespace veilfield {

// Answers a capability question (2001, 2003, 3000, 3001): true only when the
// host's call succeeds and answers a non-zero boolean.
using CapabilityQuestion = std::function<bool(NPNVariable)>;

// chooseInstanceMode: Core Animation when the system is at most 10.12 and the
// host supports it (asked only then), else CoreGraphics when the host supports
// it, else Carbon. Questions are asked only as the decision needs them.
InstanceMode chooseInstanceMode(int32_t major, int32_t minor, const CapabilityQuestion& supports);

// The event-model capability a mode needs: Cocoa for the two Cocoa modes,
// Carbon for ModeCarbon.
NPNVariable requiredEventCapability(InstanceMode mode);

}  // namespace veilfield
