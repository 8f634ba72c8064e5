/*
 * Checks Gestalt's system-version selectors against what the seam sets: a set version, a forced
 * failure, the default kernel version, and bad input. Tests that change the seam call reset at
 * their end, so the next test sees the default again.
 */
#include "coreservices/gestalt.h"

#include <gtest/gtest.h>

#include "coreservices/gestalt_seam.h"

namespace {

struct Answers {
  OSErr err[3];
  SInt32 value[3];
};

// Asks major, minor and bug fix in that order; a{} zeroes every answer first, so a failed query
// leaves its slot at 0.
Answers askAll() {
  Answers a{};
  const OSType selectors[3] = {gestaltSystemVersionMajor, gestaltSystemVersionMinor, gestaltSystemVersionBugFix};
  for (int i = 0; i < 3; ++i) a.err[i] = Gestalt(selectors[i], &a.value[i]);
  return a;
}

TEST(Gestalt, AnswersTheSetVersion) {
  gestalt_seam::setSystemVersion(10, 12, 6);
  Answers a = askAll();
  for (OSErr e : a.err) EXPECT_EQ(e, noErr);
  EXPECT_EQ(a.value[0], 10);
  EXPECT_EQ(a.value[1], 12);
  EXPECT_EQ(a.value[2], 6);
  gestalt_seam::reset();
}

TEST(Gestalt, FailingQueryLeavesTheAnswerAlone) {
  gestalt_seam::setFailing(true);
  SInt32 v = 0;
  EXPECT_NE(Gestalt(gestaltSystemVersionMajor, &v), noErr);
  EXPECT_EQ(v, 0);
  gestalt_seam::reset();
  EXPECT_EQ(Gestalt(gestaltSystemVersionMajor, &v), noErr);
}

TEST(Gestalt, KernelVersionByDefault) {
  gestalt_seam::reset();
  SInt32 major = -1;
  ASSERT_EQ(Gestalt(gestaltSystemVersionMajor, &major), noErr);
  EXPECT_GT(major, 0);  // Linux kernels are 2.x and later
}

TEST(Gestalt, UnknownSelectorAndNullResponse) {
  SInt32 v = 7;
  EXPECT_NE(Gestalt(0x61626364, &v), noErr);
  EXPECT_EQ(v, 7);
  EXPECT_NE(Gestalt(gestaltSystemVersionMajor, nullptr), noErr);
}

}  // namespace
