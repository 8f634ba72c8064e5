// Compiling a page's pattern at the length limit, for the costliest
// constructs found: case-insensitive sets of nearly every character, each of
// which ICU closes over case one by one. The limit is chosen so that the
// slowest of them compiles in about half a second; a page's pattern is
// compiled once per value it is set to, so this is the most one value of
// input2 or input3 can cost the host's thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/regex_match.h"

namespace {

// "(?i)" then `piece` repeated up to the length limit (all ASCII, so one
// UTF-16 unit a byte).
icu::UnicodeString atTheLimit(const std::string& piece) {
  std::string pattern = "(?i)";
  while (pattern.size() + piece.size() <= static_cast<std::size_t>(kPatternLengthLimit)) pattern += piece;
  return icu::UnicodeString::fromUTF8(pattern);
}

void BM_CompileAtTheLengthLimit(benchmark::State& state, const std::string& piece) {
  const icu::UnicodeString pattern = atTheLimit(piece);
  for (auto _ : state) {
    CompiledPattern compiled(pattern);
    benchmark::DoNotOptimize(compiled);
  }
  if (doesMatchRegStringExp(u"a", CompiledPattern(pattern)) == RegexMatchResult::InvalidPattern) {
    state.SkipWithError("the pattern does not compile");
  }
  state.SetLabel(std::to_string(pattern.length()) + " units");
}

// Each is repeated and reported by its least time: on a shared machine other
// work only ever adds time.
void leastOfFive(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
  b->ComputeStatistics("least", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK_CAPTURE(BM_CompileAtTheLengthLimit, set_of_non_space, std::string("[\\S]"))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileAtTheLengthLimit, set_of_non_horizontal_space, std::string("[\\H]"))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileAtTheLengthLimit, posix_non_space, std::string("[[:^s:]]"))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileAtTheLengthLimit, other_characters, std::string("[\\p{C}]"))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_CompileAtTheLengthLimit, any_but_one, std::string("[\\p{Any}--[a]]"))->Apply(leastOfFive);

}  // namespace

BENCHMARK_MAIN();
