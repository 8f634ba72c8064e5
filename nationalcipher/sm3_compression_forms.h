// The forms of the SM3 compression: one source compiled for several
// instruction sets, the one a processor runs chosen once at first use.
// Internal to the library; the tests check every form against the portable one.
#pragma once

#include <cstdint>
#include <span>

namespace nationalcipher::sm3_detail {

// Compresses the block in W[0..15] into V[0..7], writing W[16..67] and W1[0..63].
using CompressFunction = void (*)(uint32_t* V, uint32_t* W, uint32_t* W1);

struct CompressionForm {
  const char* name;
  CompressFunction compress;
  bool (*usable)();  // whether this processor can run it
};

// Every form this build has, the portable one first; SM3_Transform runs the
// last one the processor can.
std::span<const CompressionForm> compressionForms();

}  // namespace nationalcipher::sm3_detail
