// Our operations against OpenSSL's in one run: benchmarks are named in pairs,
// ours and OpenSSL's doing the same work, and each pair's ratio is printed at
// the end as "ours / OpenSSL", 1.0 or more meaning at least parity.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace bench_comparison {

// One row of the comparison: the label printed, and the names of the two
// benchmarks, which do the same work per iteration.
struct Pair {
  const char* label;
  const char* ours;
  const char* theirs;
};

// Console output as usual, one line per benchmark (its aggregates when it is
// repeated), keeping for each benchmark the repetition with the least CPU time
// per iteration: on a shared machine other work only ever adds time, so the
// least is the steadiest measure of the operation.
class LeastTimeReporter : public benchmark::ConsoleReporter {
 public:
  struct Figure {
    double cpuTime = 0;         // seconds per iteration
    double bytesPerSecond = 0;  // 0 when the benchmark counts no bytes
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration) {
        keepIfLeast(name, run);
        if (run.repetitions <= 1) shown.push_back(run);
      } else {
        shown.push_back(run);
        // Only aggregates reach a reporter run with the aggregates-only flag.
        if (run.aggregate_name == "median" && !least_.contains(name)) medians_[name] = figureOf(run);
      }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // The figure of a benchmark, or nullptr when it did not run.
  const Figure* figure(const std::string& name) const {
    if (auto it = least_.find(name); it != least_.end()) return &it->second;
    if (auto it = medians_.find(name); it != medians_.end()) return &it->second;
    return nullptr;
  }

 private:
  static Figure figureOf(const Run& run) {
    Figure f;
    f.cpuTime = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) f.bytesPerSecond = it->second;
    return f;
  }

  void keepIfLeast(const std::string& name, const Run& run) {
    const Figure f = figureOf(run);
    auto [it, inserted] = least_.try_emplace(name, f);
    if (!inserted && f.cpuTime < it->second.cpuTime) it->second = f;
  }

  std::map<std::string, Figure> least_;
  std::map<std::string, Figure> medians_;
};

// Runs the registered benchmarks and prints each pair's ratio: operations per
// second of ours over OpenSSL's (the inverse ratio of the CPU times), with
// both throughputs or both times per operation beside it. Unless the command
// line sets the repetitions, each benchmark runs nine times, the repetitions
// of all of them interleaved in random order. Returns main's exit status.
inline int runAndCompare(int argc, char** argv, std::initializer_list<Pair> pairs) {
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (char* arg : args) repetitionsGiven |= std::string(arg).starts_with("--benchmark_repetitions");
  static char repetitions[] = "--benchmark_repetitions=9";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitionsGiven) args.insert(args.begin() + 1, {repetitions, interleaving});
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  LeastTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);

  constexpr double kMiB = 1024.0 * 1024.0;
  for (const Pair& pair : pairs) {
    const LeastTimeReporter::Figure* ours = reporter.figure(pair.ours);
    const LeastTimeReporter::Figure* theirs = reporter.figure(pair.theirs);
    if (ours == nullptr || theirs == nullptr || ours->cpuTime <= 0) continue;
    std::printf("%s, ours / OpenSSL: %.2fx ", pair.label, theirs->cpuTime / ours->cpuTime);
    if (ours->bytesPerSecond > 0 && theirs->bytesPerSecond > 0) {
      std::printf("(%.1f MiB/s vs %.1f MiB/s)\n", ours->bytesPerSecond / kMiB, theirs->bytesPerSecond / kMiB);
    } else {
      std::printf("(%.1f us vs %.1f us per operation)\n", ours->cpuTime * 1e6, theirs->cpuTime * 1e6);
    }
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace bench_comparison
