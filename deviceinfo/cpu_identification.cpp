/*
 * Reads CPUID leaves 0, 1 and 3 through do_cpuid and formats their registers as upper-case hex
 * text, either with the vendor name or as a bare processor id.
 */
#include "deviceinfo/cpu_identification.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "cpu/cpuid.h"
#include "foundation/ns_string.h"

namespace deviceinfo {

namespace {

std::array<uint32_t, 4> leaf(uint32_t number) {
  std::array<uint32_t, 4> r{};
  do_cpuid(number, r);
  return r;
}

constexpr int kEax = 0, kEbx = 1, kEcx = 2, kEdx = 3;

}  // namespace

void do_cpuid(uint32_t number, std::span<uint32_t, 4> registers) {
  cpu::CpuidRegisters r = cpu::executeCpuid(number);
  std::copy(r.begin(), r.end(), registers.begin());
}

icu::UnicodeString GetCPUID() {
  // The memcpy calls overwrite the 12 dashes with the vendor bytes; the 13th byte keeps the zero
  // that %s needs.
  char vendor[13] = "------------";
  std::array<uint32_t, 4> leaf0 = leaf(0);
  std::memcpy(vendor, &leaf0[kEbx], 4);
  std::memcpy(vendor + 4, &leaf0[kEdx], 4);
  std::memcpy(vendor + 8, &leaf0[kEcx], 4);
  std::array<uint32_t, 4> leaf1 = leaf(1);
  std::array<uint32_t, 4> leaf3 = leaf(3);
  // Eighty bytes hold the result of at most 60 characters and its zero, so snprintf does not
  // truncate it; n is its length.
  char text[80];
  int n = std::snprintf(text, sizeof text, "Vendor[%s-%08X]:ID[%08X-%08X-%08X]", vendor, leaf1[kEdx], leaf1[kEax],
                        leaf3[kEdx], leaf3[kEcx]);
  // The vendor's bytes as the platform's default 8-bit encoding reads them.
  return ns_string::fromDefaultCString(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string getcpuidlikewmi() {
  std::array<uint32_t, 4> leaf1 = leaf(1);
  std::array<uint32_t, 4> leaf3 = leaf(3);
  char text[40];
  // Leaf 3 is included only when one of its two registers is non-zero, giving 32 digits instead of
  // 16; 40 bytes hold either text with its zero.
  if (leaf3[kEdx] != 0 || leaf3[kEcx] != 0)
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", leaf1[kEdx], leaf1[kEax], leaf3[kEdx], leaf3[kEcx]);
  else
    std::snprintf(text, sizeof text, "%08X%08X", leaf1[kEdx], leaf1[kEax]);
  return text;
}

}  // namespace deviceinfo
