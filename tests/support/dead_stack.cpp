#include "support/dead_stack.h"

#include <algorithm>
#include <vector>

namespace dead_stack {

namespace {

// Stack kept between the search's frame and the code's frames, so that the
// search's own frame (which lies where the code's first frames were) writes
// over nothing the search looks at.
constexpr std::size_t kGap = 4096;
constexpr std::size_t kDepth = 64 * 1024;

__attribute__((noinline)) void runBelowGap(const std::function<void()>& code) {
  char gap[kGap];
  asm volatile("" : : "r"(gap) : "memory");  // the gap is kept, though nothing reads it
  code();
  asm volatile("" : : "r"(gap) : "memory");
}

// Reads memory no live object owns: not instrumented by the address
// sanitizer, and kept out of line, so that its frame lies within the gap.
__attribute__((noinline, no_sanitize_address)) bool belowGapHolds(std::initializer_list<std::string_view> texts,
                                                                   std::size_t pieceLength) {
  const volatile char* top = static_cast<const volatile char*>(__builtin_frame_address(0)) - kGap / 2;
  const volatile char* bottom = top - kDepth;
  for (std::string_view text : texts) {
    for (std::size_t at = 0; at + pieceLength <= text.size(); ++at) {
      for (const volatile char* p = bottom; p + pieceLength <= top; ++p) {
        std::size_t i = 0;
        while (i < pieceLength && p[i] == text[at + i]) ++i;
        if (i == pieceLength) return true;
      }
    }
  }
  return false;
}

// For the window search: a gap wide enough that the caller's own calls
// between two searches (an assertion, a step's set-up) stay above what is
// searched, and a depth that covers the frames of a long key event.
static_assert(kWindow <= sizeof(uint64_t), "a window is packed into one number");
constexpr std::size_t kWideGap = 16 * 1024;
constexpr std::size_t kWideDepth = 256 * 1024;

__attribute__((noinline)) void runBelowWideGap(const std::function<void()>& code) {
  char gap[kWideGap];
  asm volatile("" : : "r"(gap) : "memory");
  code();
  asm volatile("" : : "r"(gap) : "memory");
}

// The masked windows of the text, each packed into a number (its first byte
// lowest), sorted and without repeats.
std::vector<uint64_t> maskedWindows(std::string_view masked) {
  std::vector<uint64_t> windows;
  for (std::size_t at = 0; at + kWindow <= masked.size(); ++at) {
    uint64_t window = 0;
    for (std::size_t i = 0; i < kWindow; ++i) window |= uint64_t{static_cast<uint8_t>(masked[at + i])} << (8 * i);
    windows.push_back(window);
  }
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
  return windows;
}

// Whether `window` is one of the sorted `windows`.
__attribute__((always_inline, no_sanitize_address)) inline bool isWindow(uint64_t window, const uint64_t* windows,
                                                                         std::size_t count) {
  std::size_t low = 0, high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (windows[middle] < window) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < count && windows[low] == window;
}

// Counts the places in [begin, end) where the masked bytes (UTF-8) or the
// masked low bytes of units whose high bytes are zero (UTF-16) make one of
// `windows`, without calling out (a callee's frame would lie in the stack
// searched). Masking the bytes searched, rather than unmasking the text,
// keeps the text out of this frame and the registers.
__attribute__((always_inline, no_sanitize_address)) inline Windows countWindows(const volatile uint8_t* begin,
                                                                                const volatile uint8_t* end,
                                                                                const uint64_t* windows,
                                                                                std::size_t count, uint8_t offset) {
  Windows found;
  for (const volatile uint8_t* p = begin; p + kWindow <= end; ++p) {
    uint64_t utf8 = 0;
    for (std::size_t i = 0; i < kWindow; ++i) utf8 |= uint64_t{static_cast<uint8_t>(p[i] + offset)} << (8 * i);
    if (isWindow(utf8, windows, count)) ++found.utf8;
    if (p + 2 * kWindow > end) continue;
    uint64_t utf16 = 0;
    bool wide = true;
    for (std::size_t i = 0; i < kWindow && wide; ++i) {
      utf16 |= uint64_t{static_cast<uint8_t>(p[2 * i] + offset)} << (8 * i);
      wide = p[2 * i + 1] == 0;
    }
    if (wide && isWindow(utf16, windows, count)) ++found.utf16;
  }
  return found;
}

// Reads memory no live object owns: not instrumented by the address
// sanitizer, and kept out of line, so that its frame lies within the gap.
__attribute__((noinline, no_sanitize_address)) Windows countBelowWideGap(const uint64_t* windows, std::size_t count,
                                                                         uint8_t offset) {
  const volatile uint8_t* top = static_cast<const volatile uint8_t*>(__builtin_frame_address(0)) - kWideGap / 2;
  return countWindows(top - kWideDepth, top, windows, count, offset);
}

}  // namespace

Windows windowsLeftBehind(const std::function<void()>& code, MaskedText text) {
  const std::vector<uint64_t> windows = maskedWindows(text.masked);
  runBelowWideGap(code);
  return countBelowWideGap(windows.data(), windows.size(), text.offset);
}

__attribute__((no_sanitize_address)) Windows windowsIn(std::span<const unsigned char> bytes, MaskedText text) {
  const std::vector<uint64_t> windows = maskedWindows(text.masked);
  return countWindows(bytes.data(), bytes.data() + bytes.size(), windows.data(), windows.size(), text.offset);
}

bool leftBehind(const std::function<void()>& code, std::initializer_list<std::string_view> texts,
                std::size_t pieceLength) {
  if (pieceLength == 0) return false;
  runBelowGap(code);
  return belowGapHolds(texts, pieceLength);
}

}  // namespace dead_stack
