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

VectorRegisters findVectorRegisters() noexcept {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return VectorRegisters::Sse;
  const bool osxsave = (ecx & bit_OSXSAVE) != 0;
  const bool avx = (ecx & bit_AVX) != 0;
  if (!osxsave || !avx) return VectorRegisters::Sse;
  const uint64_t saved = savedStateComponents();
  constexpr uint64_t kSseAndAvxState = 0x6;  // XMM and the upper halves of YMM
  constexpr uint64_t kAvx512State = 0xE0;    // opmasks, upper halves of ZMM0-15, ZMM16-31
  if ((saved & kSseAndAvxState) != kSseAndAvxState) return VectorRegisters::Sse;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX512F) != 0 &&
      (saved & kAvx512State) == kAvx512State) {
    return VectorRegisters::Avx512;
  }
  return VectorRegisters::Avx;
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

// vzeroall leaves zmm16-31 as they are. An EVEX-encoded xor of the 128-bit
// form clears the whole 512-bit register, without the 512-bit operation that
// slows some processors down.
__attribute__((noinline, target("avx512f"))) void clearZmm() noexcept {
  asm volatile(
      "vzeroall\n\t"
      "vpxord %%xmm16, %%xmm16, %%xmm16\n\t"
      "vpxord %%xmm17, %%xmm17, %%xmm17\n\t"
      "vpxord %%xmm18, %%xmm18, %%xmm18\n\t"
      "vpxord %%xmm19, %%xmm19, %%xmm19\n\t"
      "vpxord %%xmm20, %%xmm20, %%xmm20\n\t"
      "vpxord %%xmm21, %%xmm21, %%xmm21\n\t"
      "vpxord %%xmm22, %%xmm22, %%xmm22\n\t"
      "vpxord %%xmm23, %%xmm23, %%xmm23\n\t"
      "vpxord %%xmm24, %%xmm24, %%xmm24\n\t"
      "vpxord %%xmm25, %%xmm25, %%xmm25\n\t"
      "vpxord %%xmm26, %%xmm26, %%xmm26\n\t"
      "vpxord %%xmm27, %%xmm27, %%xmm27\n\t"
      "vpxord %%xmm28, %%xmm28, %%xmm28\n\t"
      "vpxord %%xmm29, %%xmm29, %%xmm29\n\t"
      "vpxord %%xmm30, %%xmm30, %%xmm30\n\t"
      "vpxord %%xmm31, %%xmm31, %%xmm31"
      :
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11",
        "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22",
        "xmm23", "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31");
}

#endif

// Chosen when the library is loaded, before the host can call the plug-in.
const VectorRegisters kVectorRegisters =
#if defined(__x86_64__)
    findVectorRegisters();
#else
    VectorRegisters::None;
#endif

}  // namespace

VectorRegisters vectorRegisters() noexcept { return kVectorRegisters; }

void clearVectorRegisters() noexcept {
#if defined(__x86_64__)
  switch (kVectorRegisters) {
    case VectorRegisters::Avx512: clearZmm(); break;
    case VectorRegisters::Avx: clearYmm(); break;
    case VectorRegisters::Sse: clearXmm(); break;
    case VectorRegisters::None: break;
  }
#endif
}

}  // namespace cpu
