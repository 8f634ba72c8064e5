#include "cpu/vector_registers.h"

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>
#endif

namespace cpu {

namespace {

#if defined(__x86_64__)

// The state components the system saves and restores (XCR0); only asked when
// the processor says the system uses XSAVE.
uint64_t savedStateComponents() noexcept {
  uint32_t low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (uint64_t{high} << 32) | low;
}

// What the processor has: its vector registers, and whether it has the
// 128-bit EVEX forms (AVX-512VL) that clear zmm16-31 the cheap way.
struct VectorUnit {
  VectorRegisters registers = VectorRegisters::Sse;
  bool avx512vl = false;
};

VectorUnit findVectorUnit() noexcept {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return {};
  const bool osxsave = (ecx & bit_OSXSAVE) != 0;
  const bool avx = (ecx & bit_AVX) != 0;
  if (!osxsave || !avx) return {};
  const uint64_t saved = savedStateComponents();
  constexpr uint64_t kSseAndAvxState = 0x6;  // XMM and the upper halves of YMM
  constexpr uint64_t kAvx512State = 0xE0;    // opmasks, upper halves of ZMM0-15, ZMM16-31
  if ((saved & kSseAndAvxState) != kSseAndAvxState) return {};
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX512F) != 0 &&
      (saved & kAvx512State) == kAvx512State) {
    return {VectorRegisters::Avx512, (ebx & bit_AVX512VL) != 0};
  }
  return {VectorRegisters::Avx, false};
}

// The clears, out of line and with every register they write named as
// clobbered, so that no caller keeps a value there across them.
__attribute__((noinline)) void clearXmm() noexcept {
  asm volatile(
      "pxor %%xmm0, %%xmm0\n\t"
      "pxor %%xmm1, %%xmm1\n\t"
      "pxor %%xmm2, %%xmm2\n\t"
      "pxor %%xmm3, %%xmm3\n\t"
      "pxor %%xmm4, %%xmm4\n\t"
      "pxor %%xmm5, %%xmm5\n\t"
      "pxor %%xmm6, %%xmm6\n\t"
      "pxor %%xmm7, %%xmm7\n\t"
      "pxor %%xmm8, %%xmm8\n\t"
      "pxor %%xmm9, %%xmm9\n\t"
      "pxor %%xmm10, %%xmm10\n\t"
      "pxor %%xmm11, %%xmm11\n\t"
      "pxor %%xmm12, %%xmm12\n\t"
      "pxor %%xmm13, %%xmm13\n\t"
      "pxor %%xmm14, %%xmm14\n\t"
      "pxor %%xmm15, %%xmm15"
      :
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
        "xmm12", "xmm13", "xmm14", "xmm15");
}

// vzeroall clears ymm0-15 whole (zmm0-15 too, where they exist).
__attribute__((noinline, target("avx"))) void clearYmm() noexcept {
  asm volatile("vzeroall"
               :
               :
               : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
                 "xmm12", "xmm13", "xmm14", "xmm15");
}

// Every vector register, for the clobber lists of the clears below.
#define VEIL_ALL_VECTOR_REGISTERS                                                                          \
  "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", \
      "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23",   \
      "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31"

// vzeroall leaves zmm16-31 as they are. An EVEX-encoded xor of the 128-bit
// form clears the whole 512-bit register, without the 512-bit operation that
// slows some processors down; it needs AVX-512VL.
__attribute__((noinline, target("avx512f,avx512vl"))) void clearZmm() noexcept {
  asm volatile(
      "vzeroall\n\t"
      ".irp r,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n\t"
      "vpxord %%xmm\\r, %%xmm\\r, %%xmm\\r\n\t"
      ".endr"
      :
      :
      : VEIL_ALL_VECTOR_REGISTERS);
}

// The same for a processor without AVX-512VL: the 512-bit xor.
__attribute__((noinline, target("avx512f"))) void clearZmmWide() noexcept {
  asm volatile(
      "vzeroall\n\t"
      ".irp r,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n\t"
      "vpxord %%zmm\\r, %%zmm\\r, %%zmm\\r\n\t"
      ".endr"
      :
      :
      : VEIL_ALL_VECTOR_REGISTERS);
}

#undef VEIL_ALL_VECTOR_REGISTERS

#endif

// Chosen when the library is loaded, before the host can call the plug-in.
#if defined(__x86_64__)
const VectorUnit kVectorUnit = findVectorUnit();
const VectorRegisters kVectorRegisters = kVectorUnit.registers;
#else
const VectorRegisters kVectorRegisters = VectorRegisters::None;
#endif

}  // namespace

VectorRegisters vectorRegisters() noexcept { return kVectorRegisters; }

void clearVectorRegisters() noexcept {
#if defined(__x86_64__)
  switch (kVectorRegisters) {
    case VectorRegisters::Avx512:
      if (kVectorUnit.avx512vl) {
        clearZmm();
      } else {
        clearZmmWide();
      }
      break;
    case VectorRegisters::Avx: clearYmm(); break;
    case VectorRegisters::Sse: clearXmm(); break;
    case VectorRegisters::None: break;
  }
#endif
}

}  // namespace cpu
