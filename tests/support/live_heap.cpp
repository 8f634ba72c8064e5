#include "support/live_heap.h"

#include <malloc.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// An open-addressing table of the live blocks (linear probing, deletion by
// shifting back), in static memory so that tracking never allocates. The
// addresses are stored scrambled so that the leak checker, which scans
// static memory for pointers, does not count the blocks as reachable.
constexpr int kSlotBits = 21;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
constexpr std::size_t kMaxLive = kSlotCount / 4 * 3;
constexpr std::uintptr_t kScramble = 0x5A5A5A5A5A5A5A5Aull;

struct Slot {
  std::uintptr_t key;  // address ^ kScramble; 0 for an empty slot
  std::size_t size;
};

Slot slots[kSlotCount];
std::size_t liveCount = 0;
std::size_t handedOut = 0;  // blocks tracked so far, freed or not
bool overflowed = false;
std::atomic_flag busy;

// The quarantine's copies of the blocks freed while it keeps them, also in
// static memory and under the table's lock. Addresses are scrambled as in
// the table.
constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
constexpr std::size_t kKeptBlocks = std::size_t{1} << 16;

struct Kept {
  std::uintptr_t key;  // address ^ kScramble
  std::size_t size;
  std::size_t at;  // where its bytes start in keptBytes
};

unsigned char keptBytes[kKeptBytes];
Kept kept[kKeptBlocks];
std::size_t keptCount = 0;
std::size_t keptUsed = 0;
bool keeping = false;

class TableLock {
 public:
  TableLock() {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~TableLock() { busy.clear(std::memory_order_release); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
};

std::size_t home(std::uintptr_t key) {
  const std::uintptr_t address = key ^ kScramble;
  return static_cast<std::size_t>(((address >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

std::size_t next(std::size_t i) { return (i + 1) & (kSlotCount - 1); }

// Copies a block that is being freed into the quarantine. Under the lock.
void keep(std::uintptr_t key, std::size_t size) {
  if (keptCount == kKeptBlocks || kKeptBytes - keptUsed < size) {
    overflowed = true;
    return;
  }
  memcpy(keptBytes + keptUsed, reinterpret_cast<const void*>(key ^ kScramble), size);
  kept[keptCount++] = Kept{key, size, keptUsed};
  keptUsed += size;
}

// Slot of `key`, or of the empty slot where it would go.
std::size_t find(std::uintptr_t key) {
  std::size_t i = home(key);
  while (slots[i].key != 0 && slots[i].key != key) i = next(i);
  return i;
}

void track(const void* block, std::size_t size) {
  if (block == nullptr) return;
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(block) ^ kScramble;
  TableLock lock;
  ++handedOut;
  const std::size_t i = find(key);
  if (slots[i].key == key) {
    slots[i].size = size;
    return;
  }
  if (liveCount >= kMaxLive) {
    overflowed = true;
    return;
  }
  slots[i] = Slot{key, size};
  ++liveCount;
}

// Takes a block out of the table, lets an open quarantine keep what it holds,
// and zeroes it. Answers whether it was there, with its size.
bool forget(const void* block, std::size_t* size) {
  if (block == nullptr) return false;
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(block) ^ kScramble;
  TableLock lock;
  std::size_t hole = find(key);
  if (slots[hole].key != key) return false;
  *size = slots[hole].size;
  if (keeping) keep(key, *size);
  explicit_bzero(const_cast<void*>(block), *size);
  // Shift back every later entry of the run that may not stay behind the hole.
  for (std::size_t j = next(hole); slots[j].key != 0; j = next(j)) {
    const std::size_t h = home(slots[j].key);
    const bool staysPut = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
    if (!staysPut) {
      slots[hole] = slots[j];
      hole = j;
    }
  }
  slots[hole] = Slot{0, 0};
  --liveCount;
  return true;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer runtime's allocation hooks (declared here: GCC ships no header
// for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void onAllocate(const volatile void* block, std::size_t size) { track(const_cast<const void*>(block), size); }

void onFree(const volatile void* block) {
  std::size_t size = 0;
  forget(const_cast<const void*>(block), &size);
}

// Before the test program's own static objects; blocks the libraries made
// while loading are not tracked, and hold nothing a test looks for.
__attribute__((constructor(101))) void installHooks() {
  __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree);
}

}  // namespace

#else

// The C library's own allocator, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

void* trackedAligned(std::size_t alignment, std::size_t size) {
  void* block = __libc_memalign(alignment, size);
  track(block, size);
  return block;
}

bool isPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
  void* block = __libc_malloc(size);
  track(block, size);
  return block;
}

void free(void* block) noexcept {
  std::size_t size = 0;
  forget(block, &size);
  __libc_free(block);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  void* block = __libc_calloc(count, size);
  track(block, count * size);  // the C library refuses a product that overflows
  return block;
}

// A tracked block moves to a new one, and the old one is zeroed as it is
// freed; any other block is left to the C library.
void* realloc(void* block, std::size_t size) noexcept {
  if (block == nullptr) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  std::size_t oldSize = 0;
  bool tracked = false;
  {
    TableLock lock;
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(block) ^ kScramble;
    const std::size_t i = find(key);
    if (slots[i].key == key) {
      tracked = true;
      oldSize = slots[i].size;
    }
  }
  if (!tracked) {
    void* moved = __libc_realloc(block, size);
    track(moved, size);
    return moved;
  }
  void* moved = __libc_malloc(size);
  if (moved == nullptr) return nullptr;
  memcpy(moved, block, oldSize < size ? oldSize : size);
  track(moved, size);
  free(block);
  return moved;
}

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
  std::size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(block, total);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept { return trackedAligned(alignment, size); }

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return trackedAligned(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
  void* block = trackedAligned(alignment, size);
  if (block == nullptr) return ENOMEM;
  *out = block;
  return 0;
}

void* valloc(std::size_t size) noexcept {
  return trackedAligned(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size) noexcept {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return trackedAligned(page, (size + page - 1) / page * page);
}

}  // extern "C"

#endif

namespace live_heap {

std::vector<Finding> blocksHolding(std::string_view needle, Searched searched) {
  return blocksHoldingSpaced(needle, needle.size(), needle.size(), searched);
}

std::vector<Finding> blocksHoldingSpaced(std::string_view needle, std::size_t pieceSize, std::size_t stride,
                                         Searched searched) {
  // Gathered under the lock without allocating; the result is built after.
  constexpr std::size_t kMaxFindings = 32;
  constexpr std::size_t kBefore = 16;
  struct Raw {
    std::uintptr_t block;
    std::size_t blockSize;
    std::size_t offset;
    char around[64];
    std::size_t aroundLength;
    bool freed;
  };
  static Raw raw[kMaxFindings];
  std::size_t count = 0;
  if (needle.empty() || pieceSize == 0 || needle.size() % pieceSize != 0 || stride < pieceSize) return {};
  const std::size_t pieces = needle.size() / pieceSize;
  const std::size_t span = (pieces - 1) * stride + pieceSize;  // bytes from the first piece to the end of the last
  // Whether every piece after the first lies at its place after `at`.
  auto restAt = [&](const char* at) {
    for (std::size_t i = 1; i < pieces; ++i) {
      if (memcmp(at + i * stride, needle.data() + i * pieceSize, pieceSize) != 0) return false;
    }
    return true;
  };
  // Every hit in the `size` bytes at `begin`, which are block `key`'s.
  auto search = [&](std::uintptr_t key, const char* begin, std::size_t size, bool freed) {
    std::size_t from = 0;
    while (count < kMaxFindings && from + span <= size) {
      const void* hit = memmem(begin + from, size - from - (span - pieceSize), needle.data(), pieceSize);
      if (hit == nullptr) break;
      const auto offset = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
      if (!restAt(begin + offset)) {
        from = offset + 1;
        continue;
      }
      Raw& r = raw[count++];
      r.block = key ^ kScramble;
      r.blockSize = size;
      r.offset = offset;
      r.freed = freed;
      const std::size_t start = offset > kBefore ? offset - kBefore : 0;
      r.aroundLength = size - start < sizeof r.around ? size - start : sizeof r.around;
      memcpy(r.around, begin + start, r.aroundLength);
      from = offset + 1;
    }
  };
  {
    TableLock lock;
    for (std::size_t i = 0; searched == Searched::LiveAndFreed && i < kSlotCount && count < kMaxFindings; ++i) {
      if (slots[i].key == 0) continue;
      search(slots[i].key, reinterpret_cast<const char*>(slots[i].key ^ kScramble), slots[i].size, false);
    }
    for (std::size_t i = 0; i < keptCount && count < kMaxFindings; ++i) {
      search(kept[i].key, reinterpret_cast<const char*>(keptBytes + kept[i].at), kept[i].size, true);
    }
  }
  std::vector<Finding> findings;
  for (std::size_t i = 0; i < count; ++i) {
    findings.push_back(Finding{raw[i].block, raw[i].blockSize, raw[i].offset,
                               std::string(raw[i].around, raw[i].aroundLength), raw[i].freed});
  }
  return findings;
}

Quarantine::Quarantine() {
  TableLock lock;
  keeping = true;
}

Quarantine::~Quarantine() {
  TableLock lock;
  keeping = false;
  explicit_bzero(keptBytes, keptUsed);
  explicit_bzero(kept, keptCount * sizeof kept[0]);
  keptCount = 0;
  keptUsed = 0;
}

void Quarantine::close() {
  TableLock lock;
  keeping = false;
}

std::size_t blocksHandedOut() {
  TableLock lock;
  return handedOut;
}

bool tracksEveryBlock() {
  TableLock lock;
  return !overflowed;
}

std::string describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    char head[96];
    std::snprintf(head, sizeof head, "%sblock %#zx of %zu bytes, at offset %zu: ", f.freed ? "freed " : "",
                  static_cast<std::size_t>(f.block), f.blockSize, f.offset);
    out += head;
    for (char c : f.around) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
      out += hex;
    }
    out += '\n';
  }
  return out;
}

std::string copiesOf(std::string_view text, Searched searched) {
  constexpr std::size_t kPieceLength = 6;
  std::string found;
  for (std::size_t at = 0; at + kPieceLength <= text.size(); at += kPieceLength) {
    char utf8[kPieceLength];
    char utf16[2 * kPieceLength];
    char hex[2 * kPieceLength];
    for (std::size_t i = 0; i < kPieceLength; ++i) {
      const auto c = static_cast<unsigned char>(text[at + i]);
      utf8[i] = static_cast<char>(c);
      utf16[2 * i] = static_cast<char>(c);  // ASCII: the low byte first, then zero
      utf16[2 * i + 1] = 0;
      hex[2 * i] = "0123456789ABCDEF"[c >> 4];
      hex[2 * i + 1] = "0123456789ABCDEF"[c & 0x0F];
    }
    const struct {
      const char* form;
      std::string_view needle;
    } forms[] = {{"UTF-8", {utf8, sizeof utf8}}, {"UTF-16", {utf16, sizeof utf16}}, {"hex", {hex, sizeof hex}}};
    for (const auto& [form, needle] : forms) {
      const std::vector<Finding> findings = blocksHolding(needle, searched);
      if (findings.empty()) continue;
      found += form + std::string(" characters ") + std::to_string(at) + " to " +
               std::to_string(at + kPieceLength - 1) + " of a " + std::to_string(text.size()) +
               "-character text in\n" + describe(findings);
    }
  }
  return found;
}

}  // namespace live_heap
