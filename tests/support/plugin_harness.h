// Drives the plug-in's core, linked into the test program, through the host as
// a browser would, while letting tests look inside the instance record and the
// scriptable object. Each test runs in its own process, so the plug-in's
// process-wide state starts fresh.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/edit_np_object.h"
#include "control/editorplugin.h"
#include "coreservices/gestalt_seam.h"
#include "foundation/pattern_worker_seam.h"
#include "foundation/url_request_seam.h"
#include "host/browser.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "host/script_object.h"
#include "plugin/instance_record.h"

extern "C" {
NPError NP_Initialize(NPNetscapeFuncs* browserFuncs);
NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs);
NPError NP_Shutdown();
}

namespace testing_support {

using Param = std::pair<std::string, std::string>;

class PluginHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    veilhost::Browser::get().reset();
    gestalt_seam::setSystemVersion(10, 15, 7);  // CoreGraphics mode unless a test says otherwise
    url_request_seam::setReply(std::nullopt);   // no test reaches the network: web requests fail
    plugin = veilhost::Plugin::fromEntryPoints({NP_Initialize, NP_GetEntryPoints, NP_Shutdown});
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->start(), NPERR_NO_ERROR);
  }

  // Every instance and page object released, then: nothing of the plug-in's
  // left alive in the host, and the host saw no misuse.
  void TearDown() override {
    for (auto& o : objects) o.release();
    for (auto& i : instances) i->destroy();
    instances.clear();
    if (plugin) plugin->shutdown();
    // A page's dear pattern leaves its late compile running: none may outlive
    // the test.
    EXPECT_TRUE(pattern_worker_seam::waitForJobs(std::chrono::seconds(120)));
    veilhost::LeakReport leaks = veilhost::Browser::get().leaks();
    EXPECT_FALSE(leaks.any()) << leaks.describe();
    EXPECT_TRUE(veilhost::Browser::get().problems().empty()) << problemsText();
    plugin.reset();
    gestalt_seam::reset();
    url_request_seam::reset();
  }

  std::string problemsText() const {
    std::string all;
    for (const auto& p : veilhost::Browser::get().problems().all()) all += p + "\n";
    return all;
  }

  // A new instance with the given embed parameters and a 300x30 window.
  veilhost::Instance& newInstance(const std::vector<Param>& params = {}) {
    veilhost::InstanceOptions options;
    for (const auto& [name, value] : params) options.params.push_back({name, value});
    instances.push_back(plugin->newInstance(options));
    veilhost::Instance& instance = *instances.back();
    if (instance.alive()) instance.setWindow(300, 30);
    return instance;
  }

  // The page's handle on the instance's object, kept until tear-down.
  veilhost::ScriptObject& page(veilhost::Instance& instance) {
    objects.push_back(instance.scriptableObject());
    return objects.back();
  }

  static veilfield::InstanceRecord* record(veilhost::Instance& instance) {
    return veilfield::recordOf(instance.npp());
  }
  static veilfield::editorplugin* object(veilhost::Instance& instance) {
    veilfield::InstanceRecord* r = record(instance);
    return r ? veilfield::asEditorPlugin(r->scriptObject) : nullptr;
  }

  std::unique_ptr<veilhost::Plugin> plugin;
  std::vector<std::unique_ptr<veilhost::Instance>> instances;
  std::deque<veilhost::ScriptObject> objects;  // stable references
};

}  // namespace testing_support
