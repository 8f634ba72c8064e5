// Compiling a page's pattern, for the costliest constructs found: sets that
// ICU closes over case one by one (nearly every character, nested or
// repeated) and the emoji sequences of \p{RGI_Emoji}, a set of strings. Those
// at the set cost limit are the dearest a page can have compiled, once per
// value of input2 or input3 (and once more for input2 in its second reading):
// 60 to 75 ms each here, least of five, with the other cores busy. Those over
// a limit answer at once without reaching ICU; before the set cost limit they
// took from 0.15 to 0.8 s each here (up to 1.5 s in busier runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/pattern_set_cost.h"
#include "foundation/regex_match.h"

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// "(?i)" then `piece` repeated up to the length limit.
std::string atTheLengthLimit(const std::string& piece) {
  std::string pattern = "(?i)";
  while (pattern.size() + piece.size() <= static_cast<std::size_t>(kPatternLengthLimit)) pattern += piece;
  return pattern;
}

void BM_Compile(benchmark::State& state, const std::string& utf8) {
  const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(utf8);
  for (auto _ : state) {
    CompiledPattern compiled(pattern);
    benchmark::DoNotOptimize(compiled);
  }
  const RegexMatchResult outcome = doesMatchRegStringExp(u"a", CompiledPattern(pattern));
  if (outcome == RegexMatchResult::InvalidPattern) state.SkipWithError("the pattern is invalid");
  state.SetLabel(std::to_string(pattern.length()) + " units, cost " + std::to_string(patternSetCost(pattern)) +
                 (outcome == RegexMatchResult::LimitReached ? ", not compiled" : ""));
}

// Each is repeated and reported by its least time: on a shared machine other
// work only ever adds time.
void leastOfFive(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
  b->ComputeStatistics("least", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

const std::string kNested = "[[[[[[[[[[\\S]]]]]]]]]]";
const int kLimit = static_cast<int>(kPatternSetCostLimit);

// At the set cost limit: compiled.
BENCHMARK_CAPTURE(BM_Compile, nested_sets_at_the_limit,
                  "(?i)" + std::string(kLimit, '[') + "\\S" + std::string(kLimit, ']'))
    ->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, sets_of_non_space_at_the_limit, "(?i)" + repeated("[\\S]", kLimit))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, sets_of_non_horizontal_space_at_the_limit, "(?i)" + repeated("[\\H]", kLimit))
    ->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, emoji_sequences_at_the_limit, repeated("\\p{RGI_Emoji}", kLimit / 4))
    ->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, emoji_sequences_under_case_folding_at_the_limit,
                  "(?i)" + repeated("\\p{RGI_Emoji}", 3) + repeated("[\\S]", kLimit - 21))
    ->Apply(leastOfFive);
// Sets without case-insensitivity, up to the length limit: compiled.
BENCHMARK_CAPTURE(BM_Compile, class_escapes_without_case_folding,
                  atTheLengthLimit("[\\S\\H\\W\\D]").substr(4))
    ->Apply(leastOfFive);
// Over the set cost limit: what pages could set before, each from a tenth of a
// second to more than a second to compile.
BENCHMARK_CAPTURE(BM_Compile, nested_sets_5_times, "(?i)" + repeated(kNested, 5))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, nested_sets_8_times, "(?i)" + repeated(kNested, 8))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, nested_sets_27_times, "(?i)" + repeated(kNested, 27))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, any_character_80_times, "(?i)" + repeated("\\p{Any}", 80))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, nested_non_horizontal_space_42_times, "(?i)" + repeated("[[[[[[\\H]]]]]]", 42))
    ->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, sets_of_non_space_at_the_length_limit, atTheLengthLimit("[\\S]"))->Apply(leastOfFive);
BENCHMARK_CAPTURE(BM_Compile, emoji_sequences_at_the_length_limit, repeated("\\p{RGI_Emoji}", 46))
    ->Apply(leastOfFive);

}  // namespace

BENCHMARK_MAIN();
