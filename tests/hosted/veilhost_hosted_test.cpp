// The Core Animation field through the veilhost program: the host asks for
// the layer as a browser does, so typing reaches the field.
#include <gtest/gtest.h>

#include "support/run_program.h"

namespace {

TEST(VeilhostHostedField, TypingReachesTheField) {
  testing_support::Outcome run = testing_support::runProgram(
      {VEIL_HOST_PATH, "--plugin", VEIL_PLUGIN_PATH, "--os-version", "10.12.6", "--param", "input4=5", "--focus",
       "--type", "abcdefg", "--call", "get_output3", "--call", "get_output4"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"new\":0,\"drawingModel\":3,\"eventModel\":1}\n"
            "{\"call\":\"get_output3\",\"answered\":true,\"result\":{\"type\":\"int32\",\"value\":5}}\n"
            "{\"call\":\"get_output4\",\"answered\":true,\"result\":{\"type\":\"int32\",\"value\":1}}\n");
}

}  // namespace
