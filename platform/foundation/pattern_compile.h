// Compiling a page's pattern on a pattern worker (pattern_worker.h).
//
// ICU's compile has no limit of its own, and what it costs cannot be read off
// a pattern's text with any confidence: under case-insensitivity each set is
// closed over case on its own (some milliseconds for a set of nearly every
// character), a property of strings such as \p{RGI_Emoji} takes milliseconds
// to build, and ICU's syntax has spellings enough (\Q\E, \c\, free spacing)
// to hide either from a reader of the text. Within the length limit, patterns
// were found that compile in 0.15 to 1.9 s here.
//
// So the compile runs on a worker, and each call that needs it waits for it
// up to kPatternCompileBudget. A compile that is late is not given up: it
// runs on, and the first call after it has ended takes what it built
// (CompiledPattern, regex_match.h, keeps it).
#pragma once

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

#include "foundation/pattern_worker.h"

// How long one call waits for a compile. Ordinary patterns, password rules
// with a few properties or POSIX-like classes among them, compile in 0.1 to
// 0.5 ms here, up to some 10 ms as the first compile in a process while other
// work loads the machine (ICU loads its data then), so the budget leaves them
// a wide margin; a compile later than that is used at a later call.
inline constexpr std::chrono::milliseconds kPatternCompileBudget{40};

// One compile, shared by the caller and the worker. What it left (compiled,
// status) is the caller's to read once ended() says so.
class PatternCompile : public PatternJob {
 public:
  // `pattern` is copied: the caller's copy may go first.
  explicit PatternCompile(const icu::UnicodeString& pattern) : pattern_(pattern) {}

  std::shared_ptr<const icu::RegexPattern> compiled;  // what ICU built, if it did
  UErrorCode status = U_ZERO_ERROR;                   // ICU's answer

 private:
  void run() noexcept override;

  const icu::UnicodeString pattern_;
};

// startCompile hands the compile of `pattern` (ICU syntax, no flags) to a
// worker; null when it could not be started (kPatternJobsLimit jobs run, or
// out of memory). Never throws.
std::shared_ptr<PatternCompile> startCompile(const icu::UnicodeString& pattern);
