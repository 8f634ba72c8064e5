// One keystroke into the self-drawn field with the redraw it asks for: the
// plug-in's core driven in-process through the host, as a browser would, into
// a 300x30 window surface. The field holds 100 characters (the default
// maximum); the keystrokes alternate between Delete and a letter, so the text
// stays at 99 or 100 characters and every key is taken. The figure must stay
// far inside a 60 Hz frame: under 1 ms per keystroke. The second bench sets a
// filter (input2) as a page would, so that every letter typed is first
// matched against the page's pattern.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "coreservices/gestalt_seam.h"
#include "host/browser.h"
#include "host/instance.h"
#include "host/keyboard.h"
#include "host/plugin.h"
#include "host/window_surface.h"

extern "C" {
NPError NP_Initialize(NPNetscapeFuncs* browserFuncs);
NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs);
NPError NP_Shutdown();
}

namespace {

constexpr double kBudgetMicroseconds = 1000;

// A focused field of 100 characters in a 300x30 window, drawn into a surface.
class Field {
 public:
  explicit Field(const char* filter = nullptr) {
    veilhost::Browser::get().reset();
    gestalt_seam::setSystemVersion(10, 15, 7);  // CoreGraphics mode
    plugin_ = veilhost::Plugin::fromEntryPoints({NP_Initialize, NP_GetEntryPoints, NP_Shutdown});
    if (!plugin_ || plugin_->start() != NPERR_NO_ERROR) return;
    veilhost::InstanceOptions options;
    if (filter != nullptr) options.params.push_back({"input2", filter});
    instance_ = plugin_->newInstance(options);
    if (!instance_->alive()) return;
    instance_->setWindow(300, 30);
    surface_ = veilhost::WindowSurface::attachTo(*instance_);
    instance_->focus(true);
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('!' + (i * 7) % 94);
    instance_->typeText(text);
  }
  ~Field() {
    if (instance_) instance_->destroy();
    instance_.reset();
    if (plugin_) plugin_->shutdown();
  }

  bool ready() const { return instance_ && instance_->alive() && surface_->context() != nullptr; }
  veilhost::Instance& instance() { return *instance_; }

 private:
  std::unique_ptr<veilhost::Plugin> plugin_;
  std::unique_ptr<veilhost::Instance> instance_;
  std::shared_ptr<veilhost::WindowSurface> surface_;
};

void keystrokes(benchmark::State& state, const char* filter) {
  Field field(filter);
  if (!field.ready()) {
    state.SkipWithError("the field could not be made");
    return;
  }
  veilhost::Instance& instance = field.instance();
  const veilhost::Key erase = *veilhost::namedKey("backspace");
  const veilhost::Key letter = veilhost::keyForCharacter("k");
  // What is measured: each keystroke is followed by one drawing into the surface.
  instance.clearRecords();
  instance.press(erase);
  instance.press(letter);
  if (instance.draws().size() != 2 || instance.draws()[0].context == nullptr) {
    state.SkipWithError("a keystroke did not redraw into the surface");
    return;
  }
  bool typeNext = false;
  for (auto _ : state) {
    instance.press(typeNext ? letter : erase);
    typeNext = !typeNext;
    instance.clearRecords();  // the host's record of draws would otherwise grow without end
  }
}
void BM_KeystrokeWithRedraw(benchmark::State& state) { keystrokes(state, nullptr); }
BENCHMARK(BM_KeystrokeWithRedraw)->Unit(benchmark::kMicrosecond);

// Each letter is matched against the page's filter before it is taken.
void BM_KeystrokeWithRedrawAndFilter(benchmark::State& state) { keystrokes(state, "[!-~]"); }
BENCHMARK(BM_KeystrokeWithRedrawAndFilter)->Unit(benchmark::kMicrosecond);

// Console output as usual, keeping the slowest time per keystroke for the
// verdict.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        microseconds = std::max(microseconds,
                                run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit));
      }
    }
  }
  double microseconds = -1;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.microseconds >= 0) {
    std::printf("one keystroke with its redraw, 100 characters in 300x30, slowest of the two: %.1f us (budget %.0f us: %s)\n",
                reporter.microseconds, kBudgetMicroseconds,
                reporter.microseconds < kBudgetMicroseconds ? "within" : "OVER");
    std::fflush(stdout);
  }
  return reporter.microseconds >= kBudgetMicroseconds ? 1 : 0;  // over budget fails the run
}
