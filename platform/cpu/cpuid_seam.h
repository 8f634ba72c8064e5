// Test control over the processor's CPUID answers.
#pragma once

#include <cstdint>

#include "cpu/cpuid.h"

namespace cpuid_seam {

// From now on CPUID answers `registers` for `leaf`, and all zeros for every
// leaf that was not set, instead of asking the processor.
void setLeaf(uint32_t leaf, const cpu::CpuidRegisters& registers);
// Back to the processor's own answers.
void reset();

}  // namespace cpuid_seam
