/*
 * Keeps the map from block to size and the running byte total behind NPN_MemAlloc and NPN_MemFree,
 * updating both on every successful allocate and release.
 */
#include "host/memory_tracker.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace veilhost {

void* MemoryTracker::allocate(uint32_t size) {
  // malloc(0) may return null, so a size of 0 asks for one byte while the recorded size stays 0.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  blocks_.emplace(block, size);
  bytes_ += size;
  return block;
}

void MemoryTracker::release(void* block) {
  if (block == nullptr) return;
  auto it = blocks_.find(block);
  if (it == blocks_.end()) {
    char text[96];
    std::snprintf(text, sizeof text, "NPN_MemFree of %p, which NPN_MemAlloc did not hand out", block);
    problems_.add(text);
    return;
  }
  bytes_ -= it->second;
  blocks_.erase(it);
  std::free(block);
}

std::optional<std::size_t> MemoryTracker::sizeOf(const void* block) const {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return std::nullopt;
  return it->second;
}

}  // namespace veilhost
