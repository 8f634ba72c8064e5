// The live heap blocks of the test process, for tests that must show that no
// block still holds some bytes (typed text, for one). Linking live_heap.cpp
// into a test program makes it track every block from malloc, calloc,
// realloc, the aligned allocators and operator new until it is freed:
//   - in a plain build by replacing the C library's allocator entry points
//     with wrappers over its own (__libc_malloc and the rest);
//   - under AddressSanitizer, which owns those entry points, through the
//     sanitizer's allocation hooks.
// Every block is zeroed as it is freed, so that a later block the allocator
// hands out over the same memory starts without what the freed one held:
// whatever a search finds is held by a block that is still live, not left
// behind in memory the allocator owns.
//
// Only one test program per process may link it; it is test machinery and
// never part of a shipped library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace live_heap {

// One place where a live block holds the searched bytes, with up to 64 bytes
// of the block around it (from 16 bytes before the hit) for the message.
struct Finding {
  std::uintptr_t block;
  std::size_t blockSize;
  std::size_t offset;
  std::string around;
};

// Every place (at most 32) where a live block holds `needle`. The needle
// itself must not live on the heap: pass static or stack bytes.
std::vector<Finding> blocksHolding(std::string_view needle);

// False once the tracker ran out of room and stopped tracking new blocks;
// searches are then incomplete.
bool tracksEveryBlock();

// A readable list of findings: address, size, offset and the bytes around
// each hit in hex, so that the list itself (which a failing test keeps on the
// heap) does not hold the searched bytes.
std::string describe(const std::vector<Finding>& findings);

}  // namespace live_heap
