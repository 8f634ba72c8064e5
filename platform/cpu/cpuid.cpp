/*
 * Runs CPUID, or answers from a table of leaves tests have set. Once any leaf is set, every unset
 * leaf answers all zeros and the processor is not asked until reset.
 */
#include "cpu/cpuid.h"

#include <map>
#include <optional>

#include "cpu/cpuid_seam.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

std::optional<std::map<uint32_t, cpu::CpuidRegisters>>& seeded() {
  static std::optional<std::map<uint32_t, cpu::CpuidRegisters>> leaves;
  return leaves;
}

}  // namespace

namespace cpu {

CpuidRegisters executeCpuid(uint32_t leaf) {
  if (seeded()) {
    auto it = seeded()->find(leaf);
    return it == seeded()->end() ? CpuidRegisters{} : it->second;
  }
  CpuidRegisters r{};
#if defined(__x86_64__) || defined(__i386__)
  __cpuid(leaf, r[0], r[1], r[2], r[3]);
#endif
  // Off x86 the zeroed registers come back unchanged.
  return r;
}

}  // namespace cpu

namespace cpuid_seam {

void setLeaf(uint32_t leaf, const cpu::CpuidRegisters& registers) {
  if (!seeded()) seeded().emplace();
  (*seeded())[leaf] = registers;
}

void reset() { seeded().reset(); }

}  // namespace cpuid_seam
