#include <gtest/gtest.h>

#include "support/plugin_harness.h"

namespace {

using testing_support::PluginHarness;
using Lifecycle = PluginHarness;

TEST_F(Lifecycle, HarnessSmoke) {
  veilhost::Instance& instance = newInstance();
  ASSERT_TRUE(instance.alive());
  EXPECT_EQ(instance.drawingModel(), NPDrawingModelCoreGraphics);
  veilhost::ScriptObject& obj = page(instance);
  EXPECT_TRUE(obj.hasMethod("ClearSeCtrl"));
}

}  // namespace
