// Shared by the AppKit stand-in tests: a fixture that records the calls,
// starts from an empty call log and checks at the end that every object made
// was destroyed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "appkit/appkit_seam.h"
#include "support/recording_scope.h"

class AppKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appkit_seam::reset();
    baseline_ = appkit_seam::liveObjectCount();
  }
  void TearDown() override { EXPECT_EQ(appkit_seam::liveObjectCount(), baseline_) << "objects leaked"; }

 private:
  testing_support::RecordingScope recording_;
  std::size_t baseline_ = 0;
};
