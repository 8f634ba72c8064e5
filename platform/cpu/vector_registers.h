// Clearing the processor's vector registers.
#pragma once

namespace cpu {

// The vector registers a processor has, as far as clearing them goes.
enum class VectorRegisters {
  None,    // not an x86-64 processor: nothing is cleared
  Sse,     // xmm0-15
  Avx,     // ymm0-15
  Avx512,  // zmm0-31
};

// vectorRegisters answers which registers this processor has and the system
// saves (asked of the processor itself once, never of a test's CPUID answers:
// an instruction the processor lacks would stop the process).
VectorRegisters vectorRegisters() noexcept;

// clearVectorRegisters sets every vector register vectorRegisters() names to
// zero. A call to it is an ordinary call, so the caller keeps nothing there.
void clearVectorRegisters() noexcept;

// VectorRegistersClearedOnReturn clears the vector registers as it goes out
// of scope. Declared first in a function the host calls, it goes last, after
// the result is made, and the host gets control back with nothing in them.
//
// What the user types moves through the vector registers as the library
// copies it (glibc's copies use registers that other code seldom touches,
// zmm16-31 with AVX-512), and stays there long after: until the next lazy
// binding, anywhere in the process, or a signal, saves every register to the
// stack, where it outlives the call.
class VectorRegistersClearedOnReturn {
 public:
  VectorRegistersClearedOnReturn() noexcept = default;
  ~VectorRegistersClearedOnReturn() { clearVectorRegisters(); }
  VectorRegistersClearedOnReturn(const VectorRegistersClearedOnReturn&) = delete;
  VectorRegistersClearedOnReturn& operator=(const VectorRegistersClearedOnReturn&) = delete;
};

}  // namespace cpu
