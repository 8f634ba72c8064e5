// The forms of the SM3 compression: the message expansion done a word at a
// time in the integer units, or four words at a time in the vector units
// (compiled for the instruction sets that have them); the one a processor
// runs is chosen once, at first use. Internal to the library; the tests check
// every form this processor can run against the scalar one.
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

// Every form this build has, the scalar one (which every processor runs) first.
std::span<const CompressionForm> compressionForms();

}  // namespace nationalcipher::sm3_detail
