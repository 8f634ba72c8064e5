#include "support/dead_stack.h"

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

}  // namespace

bool leftBehind(const std::function<void()>& code, std::initializer_list<std::string_view> texts,
                std::size_t pieceLength) {
  if (pieceLength == 0) return false;
  runBelowGap(code);
  return belowGapHolds(texts, pieceLength);
}

}  // namespace dead_stack
