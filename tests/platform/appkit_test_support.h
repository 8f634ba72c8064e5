// Shared by the AppKit stand-in tests: a fixture that starts from an empty
// call log and checks at the end that every object made was destroyed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "appkit/appkit_seam.h"

class AppKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appkit_seam::reset();
    baseline_ = appkit_seam::liveObjectCount();
  }
  void TearDown() override { EXPECT_EQ(appkit_seam::liveObjectCount(), baseline_) << "objects leaked"; }

 private:
  std::size_t baseline_ = 0;
};
