// The memory of NPN_MemAlloc / NPN_MemFree: every block is remembered with its
// size, so tests can count what is still outstanding and a free of a pointer
// the host never handed out is noticed instead of corrupting the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "host/problem_log.h"

namespace veilhost {

class MemoryTracker {
 public:
  explicit MemoryTracker(ProblemLog& problems) : problems_(problems) {}

  // allocate returns a new block of `size` bytes (a zero-size request still
  // gets a distinct block), or null when memory runs out.
  void* allocate(uint32_t size);
  // release frees a block that allocate handed out. Null is ignored; an
  // unknown pointer is logged as a problem and left alone.
  void release(void* block);

  // The size of a block handed out and not yet freed; nullopt for any other pointer.
  std::optional<std::size_t> sizeOf(const void* block) const;
  std::size_t outstandingBlocks() const { return blocks_.size(); }
  std::size_t outstandingBytes() const { return bytes_; }

 private:
  ProblemLog& problems_;
  std::unordered_map<const void*, std::size_t> blocks_;
  std::size_t bytes_ = 0;
};

}  // namespace veilhost
