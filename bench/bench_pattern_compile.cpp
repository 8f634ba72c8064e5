// Compiling a page's pattern, and matching on a pattern worker.
//
// Compiles: the dearest patterns found within the length limit take 0.15 to
// 1.9 s in ICU (Direct), whatever a reading of their text says; through
// CompiledPattern each answers at the compile budget, its compile left to end
// on its worker. Password rules compile in under a millisecond either way.
//
// Matches: a linear pattern over a password-sized text and over a text at
// the text limit, handed to a worker and read through the chunked text that
// checks the deadline (Ours), and over the string directly on the calling
// thread (Direct); the difference at the short text is the hand-over.
#include <benchmark/benchmark.h>
#include <unicode/regex.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/regex_match.h"
#include "foundation/pattern_worker_seam.h"

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

void BM_CompileOurs(benchmark::State& state, const std::string& utf8) {
  const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(utf8);
  RegexMatchResult outcome = RegexMatchResult::Match;
  for (auto _ : state) {
    CompiledPattern compiled(pattern);
    outcome = doesMatchRegStringExp(u"Passw0rd!", compiled);
    state.PauseTiming();
    pattern_worker_seam::waitForJobs(std::chrono::seconds(60));  // each starts with none running
    state.ResumeTiming();
  }
  state.SetLabel(outcome == RegexMatchResult::LimitReached ? "late" : "compiled");
}

void BM_CompileDirect(benchmark::State& state, const std::string& utf8) {
  const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(utf8);
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, parseError, status));
    benchmark::DoNotOptimize(compiled);
  }
}

// Each is repeated and reported by its least time: on a shared machine other
// work only ever adds time.
void leastOf(benchmark::internal::Benchmark* b, int repetitions) {
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(repetitions)->ReportAggregatesOnly(true);
  b->ComputeStatistics("least", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
void leastOfFive(benchmark::internal::Benchmark* b) { leastOf(b, 5); }
void leastOfTwo(benchmark::internal::Benchmark* b) { leastOf(b, 2); }

const std::string kEmojiAfterControl = "(?i)" + repeated("\\c\\\\p{RGI_Emoji}", 36);
const std::string kEmojiBehindQuote = repeated("[\\Q\\E:RGI_Emoji:]", 35);
const std::string kNestedAfterControl = "(?i)[" + repeated("\\c\\[", 80) + "\\S" + std::string(81, ']');
const std::string kNestedSets = "(?i)" + repeated("[[[[[[[[[[\\S]]]]]]]]]]", 27);
const std::string kPosixRule = "^(?=.*[[:upper:]])(?=.*[[:lower:]])(?=.*[[:digit:]])[[:alnum:]]{8,20}$";
const std::string kPropertyRule =
    "^(?=.*\\p{Lu})(?=.*\\p{Ll})(?=.*\\p{Nd})(?=.*[\\p{P}\\p{S}])[\\p{L}\\p{N}\\p{P}\\p{S}]{8,20}$";

BENCHMARK_CAPTURE(BM_CompileOurs, emoji_after_control, kEmojiAfterControl)->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileDirect, emoji_after_control, kEmojiAfterControl)->Apply(leastOfTwo);
BENCHMARK_CAPTURE(BM_CompileOurs, emoji_behind_quote, kEmojiBehindQuote)->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileDirect, emoji_behind_quote, kEmojiBehindQuote)->Apply(leastOfTwo);
BENCHMARK_CAPTURE(BM_CompileOurs, nested_after_control, kNestedAfterControl)->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileDirect, nested_after_control, kNestedAfterControl)->Apply(leastOfTwo);
BENCHMARK_CAPTURE(BM_CompileOurs, nested_sets_27_times, kNestedSets)->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileDirect, nested_sets_27_times, kNestedSets)->Apply(leastOfTwo);
BENCHMARK_CAPTURE(BM_CompileOurs, posix_rule, kPosixRule)->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileDirect, posix_rule, kPosixRule)->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileOurs, property_rule, kPropertyRule)->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileDirect, property_rule, kPropertyRule)->Apply(leastOfFive);

// Letters, as many as the benchmark's argument.
icu::UnicodeString letters(const benchmark::State& state) {
  const auto units = static_cast<int32_t>(state.range(0));
  return icu::UnicodeString(units, u'a', units);
}

void BM_MatchOurs(benchmark::State& state) {
  const CompiledPattern pattern(u"\\w{6,}");
  const icu::UnicodeString text = letters(state);
  for (auto _ : state) benchmark::DoNotOptimize(doesMatchRegStringExp(text, pattern));
}
BENCHMARK(BM_MatchOurs)->Arg(9)->Arg(kPatternTextLimit)->Unit(benchmark::kMicrosecond);

void BM_MatchDirect(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(u"\\w{6,}", 0, parseError, status));
  const icu::UnicodeString text = letters(state);
  for (auto _ : state) {
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    benchmark::DoNotOptimize(matcher->matches(status));
  }
}
BENCHMARK(BM_MatchDirect)->Arg(9)->Arg(kPatternTextLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
