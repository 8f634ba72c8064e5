// The field end to end through the veilhost program: typing, a click that
// moves the caret, a Tab callback, and snapshots of the field as drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "field_test_support.h"
#include "support/run_program.h"

namespace {

using field_test::lineXInRow;
using field_test::penAfterAsterisks;

std::string snapshotLine(const std::string& file) { return R"({"snapshot":")" + file + R"(","answered":true})"; }

TEST(VeilhostField, TypesClicksAndSnapshotsTheField) {
  const std::string focused = ::testing::TempDir() + "veilhost_field_focused.png";
  const std::string blurred = ::testing::TempDir() + "veilhost_field_blurred.png";
  testing_support::Outcome r = testing_support::runProgram(
      {VEIL_HOST_PATH, "--plugin", VEIL_PLUGIN_PATH, "--os-version", "10.15.7", "--param", "tabcallback=next()",
       "--focus", "--type", "a1!", "--click", "16", "--type", "x", "--snapshot", focused, "--key", "tab",
       "--blur", "--snapshot", blurred, "--call", "get_output3", "--call", "get_output16"});
  EXPECT_EQ(r.status, 0) << r.err;  // 0: nothing leaked, no misuse of the host interface
  const std::string expected = std::string(R"({"new":0,"drawingModel":1,"eventModel":1})") + "\n" +
                               snapshotLine(focused) + "\n" +
                               R"j({"evaluate":"next()"})j" + "\n" +
                               snapshotLine(blurred) + "\n" +
                               R"({"call":"get_output3","answered":true,"result":{"type":"int32","value":4}})" +
                               "\n" +
                               R"({"call":"get_output16","answered":true,"result":{"type":"int32","value":11}})" +
                               "\n";
  EXPECT_EQ(r.out, expected);

  // The click at x 16 put the caret after the second character, so x went in
  // third: the caret then sits after three asterisks.
  cg_image::ImageContext image = cg_image::readPNG(focused);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(cg_image::imageWidth(image.get()), 300);
  ASSERT_EQ(cg_image::imageHeight(image.get()), 30);
  EXPECT_EQ(field_test::pixel(image.get(), 299, 29), (cg_image::Pixel{255, 255, 255, 255}));
  EXPECT_NEAR(lineXInRow(image.get(), field_test::kCaretOnlyRow), penAfterAsterisks(3), 0.05);

  // Blurred: four asterisks and no caret.
  image = cg_image::readPNG(blurred);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(field_test::inkRunStarts(image.get(), 0, 30).size(), 4u);
  EXPECT_EQ(lineXInRow(image.get(), field_test::kCaretOnlyRow), -1);
  std::remove(focused.c_str());
  std::remove(blurred.c_str());
}

}  // namespace
