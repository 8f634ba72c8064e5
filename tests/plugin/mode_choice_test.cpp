#include "plugin/mode_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace veilfield;

struct Case {
  int major, minor;
  bool ca, cg;  // host answers to 2003 and 2001
  InstanceMode expected;
  bool asksCoreAnimation;
};

const Case kCases[] = {
    {10, 12, true, true, ModeCoreAnimation, true},
    {10, 12, false, true, ModeCoreGraphics, true},
    {10, 12, false, false, ModeCarbon, true},
    {10, 13, true, true, ModeCoreGraphics, false},   // 10.13 never asks for Core Animation
    {11, 0, true, true, ModeCoreGraphics, false},    // nor does any major above 10
    {11, 0, true, false, ModeCarbon, false},
    {10, 6, true, false, ModeCoreAnimation, true},
    {0, 0, true, true, ModeCoreAnimation, true},     // a failed version query reads 0.0
    {9, 13, true, true, ModeCoreGraphics, false},    // minor alone decides too
    {-1, -1, true, true, ModeCoreAnimation, true},   // compared as signed numbers
};

TEST(ModeChoice, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " ca=" << c.ca << " cg=" << c.cg);
    std::vector<NPNVariable> asked;
    auto supports = [&](NPNVariable v) {
      asked.push_back(v);
      if (v == NPNVsupportsCoreAnimationBool) return c.ca;
      if (v == NPNVsupportsCoreGraphicsBool) return c.cg;
      return false;
    };
    EXPECT_EQ(chooseInstanceMode(c.major, c.minor, supports), c.expected);
    std::set<NPNVariable> askedSet(asked.begin(), asked.end());
    EXPECT_EQ(askedSet.count(NPNVsupportsCoreAnimationBool) == 1, c.asksCoreAnimation);
    // CoreGraphics is asked only when Core Animation was not chosen.
    EXPECT_EQ(askedSet.count(NPNVsupportsCoreGraphicsBool) == 1, c.expected != ModeCoreAnimation);
    EXPECT_EQ(asked.size(), askedSet.size());  // nothing asked twice
  }
}

TEST(ModeChoice, EventCapabilityPerMode) {
  EXPECT_EQ(requiredEventCapability(ModeCoreAnimation), NPNVsupportsCocoaBool);
  EXPECT_EQ(requiredEventCapability(ModeCoreGraphics), NPNVsupportsCocoaBool);
  EXPECT_EQ(requiredEventCapability(ModeCarbon), NPNVsupportsCarbonBool);
}

}  // namespace
