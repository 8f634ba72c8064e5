// Compiling a page's pattern within a budget by the clock.
//
// ICU's compile has no limit of its own, and what it costs cannot be read off
// a pattern's text with any confidence: under case-insensitivity each set is
// closed over case on its own (some milliseconds for a set of nearly every
// character), a property of strings such as \p{RGI_Emoji} takes milliseconds
// to build, and ICU's syntax has spellings enough (\Q\E, \c\, free spacing)
// to hide either from a reader of the text. Within the length limit, patterns
// were found that compile in 0.3 to 1.9 s.
//
// So each compile runs on a thread of its own, and the caller waits for it up
// to kPatternCompileBudget. A compile that is late is given up: the caller
// goes on without it, and the thread finishes on its own and drops what it
// built. At most kCompilesRunningLimit compiles run at once; while that many
// still run, a further pattern is not compiled at all. Either way the pattern
// is held back, never let through.
#pragma once

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

// How long a caller waits for a compile. Ordinary patterns, password rules
// with a few properties or POSIX-like classes among them, compile in 0.1 to
// 0.5 ms here, up to some 10 ms as the first compile in a process while other
// work loads the machine (ICU loads its data then), so the budget leaves them
// a wide margin; and a key or an output call that first compiles, then
// matches up to its deadline (20 ms) still ends well within 100 ms.
inline constexpr std::chrono::milliseconds kPatternCompileBudget{40};

// The most compiles running at once, the one waited for and the late ones
// still finishing. Past it, a new pattern answers at once that it could not
// be compiled, without starting a thread: a page that sets dear patterns
// again and again keeps at most this many threads at work, and its own
// patterns are refused until one ends (each within 0.3 to 1.9 s here for the
// dearest found).
inline constexpr int kCompilesRunningLimit = 4;

struct PatternCompile {
  std::unique_ptr<icu::RegexPattern> compiled;  // what ICU built, when in time
  UErrorCode status = U_ZERO_ERROR;             // ICU's answer, when in time
  bool late = true;  // no answer within the budget, or no compile started
};

// compileWithinBudget compiles `pattern` (ICU syntax, no flags) on a thread of
// its own and waits for it up to kPatternCompileBudget. Its answer is late
// when the compile did not end in time, when kCompilesRunningLimit compiles
// already run, or when no thread could be started; otherwise it carries
// ICU's pattern or failure. Never throws.
PatternCompile compileWithinBudget(const icu::UnicodeString& pattern);

// compileHere compiles `pattern` on the calling thread, for the program's own
// fixed patterns, which are cheap and must never be given up by a busy
// machine. Never throws.
PatternCompile compileHere(const icu::UnicodeString& pattern);
