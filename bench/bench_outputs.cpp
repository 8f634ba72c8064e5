// get_output1 through the object's invoke path, as the page calls it: a
// 16-character text wrapped under the session key of a 32-byte key material.
// The plug-in's core is linked in and driven through the host.
#include <benchmark/benchmark.h>

#include <memory>

#include "coreservices/gestalt_seam.h"
#include "host/browser.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "host/script_object.h"

extern "C" {
NPError NP_Initialize(NPNetscapeFuncs* browserFuncs);
NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs);
NPError NP_Shutdown();
}

namespace {

void BM_GetOutput1(benchmark::State& state) {
  gestalt_seam::setSystemVersion(10, 15, 7);
  auto plugin = veilhost::Plugin::fromEntryPoints({NP_Initialize, NP_GetEntryPoints, NP_Shutdown});
  plugin->start();
  veilhost::InstanceOptions options;
  options.params.push_back({std::string("input1"), std::string("0123456789abcdef0123456789ABCDEF")});
  auto instance = plugin->newInstance(options);
  instance->setWindow(300, 30);
  instance->typeText("Password-123456!");
  {
    veilhost::ScriptObject obj = instance->scriptableObject();
    for (auto _ : state) {
      veilhost::CallResult r = obj.invoke("get_output1");
      benchmark::DoNotOptimize(r);
      if (!r.hasResult) state.SkipWithError("no result");
    }
  }
  instance->destroy();
  plugin->shutdown();
}
BENCHMARK(BM_GetOutput1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
