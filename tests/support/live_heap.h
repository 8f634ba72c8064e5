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
// behind in memory the allocator owns. What a block held when it was freed is
// searched only while a Quarantine keeps it (below).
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

// One place where a live block, or a block a quarantine keeps, holds the
// searched bytes, with up to 64 bytes of the block around it (from 16 bytes
// before the hit) for the message.
struct Finding {
  std::uintptr_t block;
  std::size_t blockSize;
  std::size_t offset;
  std::string around;
  bool freed;  // a quarantined block: what it held when it was freed
};

// Which blocks a search looks through: the live ones and those a quarantine
// keeps, or only the kept ones (for a search while the searched bytes are
// still rightly held by some live block).
enum class Searched { LiveAndFreed, FreedOnly };

// Every place (at most 32) where a searched block holds `needle`.
// The needle itself must not live on the heap: pass static or stack bytes.
std::vector<Finding> blocksHolding(std::string_view needle, Searched searched = Searched::LiveAndFreed);

// As blocksHolding, for a needle held in pieces of `pieceSize` bytes that
// lie `stride` bytes apart (the fields of an array of structures: piece i at
// offset + i * stride). The needle's size is a multiple of `pieceSize`.
std::vector<Finding> blocksHoldingSpaced(std::string_view needle, std::size_t pieceSize, std::size_t stride,
                                         Searched searched = Searched::LiveAndFreed);

// A Quarantine keeps, from its opening until close(), what each tracked block
// held at the moment it was freed (a copy in static memory, made before the
// block is zeroed), and the searches look through those blocks too, until the
// quarantine goes. So a search after some code ran sees what that code freed
// without wiping it first. One quarantine at a time; the kept bytes are zeroed
// when it goes.
class Quarantine {
 public:
  Quarantine();
  ~Quarantine();
  Quarantine(const Quarantine&) = delete;
  Quarantine& operator=(const Quarantine&) = delete;

  // Keeps no more blocks; those kept stay searchable. Close before searching,
  // so that the search's own frees are not kept.
  void close();
};

// How many blocks the heap has handed out (or moved, by realloc) since the
// program started, freed or not: a step that allocates nothing leaves it as
// it was.
std::size_t blocksHandedOut();

// False once the tracker ran out of room and stopped tracking new blocks, or
// a quarantine ran out of room and stopped keeping freed ones; searches are
// then incomplete.
bool tracksEveryBlock();

// A readable list of findings: address, size, offset and the bytes around
// each hit in hex, so that the list itself (which a failing test keeps on the
// heap) does not hold the searched bytes.
std::string describe(const std::vector<Finding>& findings);

// The searched blocks that hold a piece of the ASCII `text`, in UTF-8, in
// UTF-16 or as the upper-case hex digits of its bytes, described; empty when
// none does. The pieces are the six characters from every multiple of six,
// so that a copy of part of the text (an earlier state of a field, or what is
// left of a text in storage it outgrew) is found too. `text` must not live on
// the heap; the pieces are made on the stack. Named by place, not spelled
// out: the description stays on the heap.
std::string copiesOf(std::string_view text, Searched searched = Searched::LiveAndFreed);

}  // namespace live_heap
