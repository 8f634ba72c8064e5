// The processor's identification instruction CPUID.
#pragma once

#include <array>
#include <cstdint>

namespace cpu {

// The four registers a CPUID leaf leaves, in the order EAX, EBX, ECX, EDX.
using CpuidRegisters = std::array<uint32_t, 4>;

// executeCpuid runs CPUID with EAX set to `leaf` (ECX, the sub-leaf, is not
// set) and answers the registers. On a processor without the instruction
// every register is 0.
CpuidRegisters executeCpuid(uint32_t leaf);

}  // namespace cpu
