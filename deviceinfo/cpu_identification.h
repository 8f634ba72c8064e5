// The processor's identification, read with CPUID.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <span>
#include <string>

namespace deviceinfo {

// do_cpuid runs CPUID for `leaf` and stores EAX, EBX, ECX, EDX, in that
// order, into `registers`.
void do_cpuid(uint32_t leaf, std::span<uint32_t, 4> registers);

// GetCPUID answers the CPU identification text
// "Vendor[<vendor>-<leaf 1 EDX>]:ID[<leaf 1 EAX>-<leaf 3 EDX>-<leaf 3 ECX>]",
// the vendor being the 12 bytes of leaf 0's EBX, EDX, ECX and every number 8
// upper-case hexadecimal digits: 60 characters. Never empty.
icu::UnicodeString GetCPUID();

// getcpuidlikewmi answers the processor id text: leaf 1 EDX and EAX as 16
// upper-case hexadecimal digits, followed by leaf 3 EDX and ECX when either
// is non-zero (32 digits then).
std::string getcpuidlikewmi();

}  // namespace deviceinfo
