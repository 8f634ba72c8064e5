// Objects, class names, colours, cursors and the call log of the AppKit
// stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "appkit/appkit_seam.h"
#include "appkit_test_support.h"
#include "appkit/ns_color.h"
#include "appkit/ns_cursor.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_text_field.h"

using ::testing::ElementsAre;

namespace {

// Field subclasses as an application declares them: only the name differs.
class NamedPlainField : public NSTextField {
 public:
  // The name reported for this subclass comes from this override, not from the C++ type; the test
  // below expects "TextField" for it.
  const char* className() const override { return "TextField"; }
};
class NamedSecureField : public NSSecureTextField {
 public:
  const char* className() const override { return "SetTextfield"; }
};

using AppKitObjects = AppKitTest;

// Each case builds one object, compares the name NSStringFromClass reports with the expected
// string, and then drops the object. A null object gives an empty name rather than failing.
TEST_F(AppKitObjects, ClassNamesAreReportedExactly) {
  struct Case {
    std::function<NSObject*()> make;
    const char16_t* name;
  };
  const Case cases[] = {
      {[] { return new NSTextField(); }, u"NSTextField"},
      {[] { return new NSSecureTextField(); }, u"NSSecureTextField"},
      {[] { return new NamedPlainField(); }, u"TextField"},
      {[] { return new NamedSecureField(); }, u"SetTextfield"},
      {[] { return new NSTextFieldCell(); }, u"NSTextFieldCell"},
      {[] { return new NSSecureTextFieldCell(); }, u"NSSecureTextFieldCell"},
      {[] { return new NSFormatter(); }, u"NSFormatter"},
  };
  for (const Case& c : cases) {
    // adopt takes over the one reference that new hands out, so the object is destroyed at the end
    // of each pass and the fixture's leak check at TearDown still balances.
    Retained<NSObject> object = Retained<NSObject>::adopt(c.make());
    EXPECT_EQ(NSStringFromClass(object.get()), icu::UnicodeString(c.name));
  }
  EXPECT_TRUE(NSStringFromClass(nullptr).isEmpty());
}

TEST_F(AppKitObjects, EachFieldClassHasItsCellClass) {
  Retained<NSTextField> plain = Retained<NSTextField>::adopt(new NSTextField());
  Retained<NSTextField> secure = Retained<NSTextField>::adopt(new NSSecureTextField());
  EXPECT_EQ(NSStringFromClass(plain->cell()), u"NSTextFieldCell");
  EXPECT_EQ(NSStringFromClass(secure->cell()), u"NSSecureTextFieldCell");
}

TEST_F(AppKitObjects, LastReleaseDestroys) {
  // The count is taken here because objects may already be alive before this test creates
  // anything.
  std::size_t before = appkit_seam::liveObjectCount();
  auto* field = new NSTextField();  // the field and its cell
  // Two objects appear: constructing a field also constructs its cell.
  EXPECT_EQ(appkit_seam::liveObjectCount(), before + 2);
  EXPECT_EQ(field->retainCount(), 1u);
  // A matched retain and release leaves the count at one, so nothing is destroyed yet.
  field->retain();
  field->release();
  EXPECT_EQ(appkit_seam::liveObjectCount(), before + 2);
  // This last release destroys the field, and its cell with it, bringing the count back to the
  // starting value.
  field->release();
  EXPECT_EQ(appkit_seam::liveObjectCount(), before);
}

TEST_F(AppKitObjects, RetainedHoldsOneReference) {
  // yellowColor returns a handle that already owns its single reference.
  Retained<NSColor> color = NSColor::yellowColor();
  EXPECT_EQ(color->retainCount(), 1u);
  {
    // retain adds a reference. When this inner handle goes out of scope at the brace, it gives the
    // reference back.
    Retained<NSColor> second = Retained<NSColor>::retain(color.get());
    EXPECT_EQ(color->retainCount(), 2u);
  }
  EXPECT_EQ(color->retainCount(), 1u);
  // Moving transfers the reference without changing the count and leaves the source handle empty.
  Retained<NSColor> moved = std::move(color);
  EXPECT_FALSE(color);
  // take hands the reference to a raw pointer without releasing it. The release below is therefore
  // required, or the fixture reports a leak.
  NSColor* handedOver = moved.take();
  EXPECT_FALSE(moved);
  EXPECT_EQ(handedOver->retainCount(), 1u);
  handedOver->release();
}

TEST_F(AppKitObjects, CalibratedColourComponents) {
  struct Case {
    double in[4];
    double out[4];
  };
  // Components are clamped to the range 0 to 1. In the last case -1 becomes 0, 2 becomes 1, NaN
  // becomes 0 and 1.5 becomes 1.
  const Case cases[] = {
      {{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1.0}, {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1.0}},
      {{0, 1, 0.5, 0.25}, {0, 1, 0.5, 0.25}},
      // Out-of-range and NaN components are clamped.
      {{-1, 2, std::nan(""), 1.5}, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    Retained<NSColor> color = NSColor::colorWithCalibratedRed(c.in[0], c.in[1], c.in[2], c.in[3]);
    // EXPECT_DOUBLE_EQ tolerates rounding in the divided inputs. The named yellow colour below is
    // compared exactly.
    EXPECT_DOUBLE_EQ(color->redComponent(), c.out[0]);
    EXPECT_DOUBLE_EQ(color->greenComponent(), c.out[1]);
    EXPECT_DOUBLE_EQ(color->blueComponent(), c.out[2]);
    EXPECT_DOUBLE_EQ(color->alphaComponent(), c.out[3]);
  }
  Retained<NSColor> yellow = NSColor::yellowColor();
  EXPECT_EQ(yellow->redComponent(), 1.0);
  EXPECT_EQ(yellow->greenComponent(), 1.0);
  EXPECT_EQ(yellow->blueComponent(), 0.0);
  EXPECT_EQ(yellow->alphaComponent(), 1.0);
}

// Each log entry is rendered as receiver class, then ":", then text. NSRectFill is a free function
// with no receiver, so its entries begin with a bare colon. Creating the field adds nothing to the
// log.
TEST_F(AppKitObjects, DrawingIsRecordedInOrder) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField(NSMakeRect(0, 0, 100, 20)));
  NSRectFill(NSMakeRect(1, 2, 3, 4));  // black before any colour is set
  Retained<NSColor> color = NSColor::colorWithCalibratedRed(0.2, 0.4, 0.6, 1);
  // set makes this the current colour, and the next NSRectFill entry reports 0.2 0.4 0.6 1 instead
  // of black.
  color->set();
  NSRectFill(NSMakeRect(0, 0, 100, 20));
  field->drawRect(NSMakeRect(0, 0, 100, 20));
  std::vector<std::string> texts;
  for (const appkit_seam::Call& c : appkit_seam::calls()) texts.push_back(c.receiverClass + ":" + c.text);
  EXPECT_THAT(texts, ElementsAre(":NSRectFill 1 2 3 4 in 0 0 0 1", "NSColor:set 0.2 0.4 0.6 1",
                                 ":NSRectFill 0 0 100 20 in 0.2 0.4 0.6 1", "NSTextField:drawRect: 0 0 100 20"));
}

// The fixture's reset leaves no current cursor. Each cursor factory returns the same object on
// every call, which is why the pointer comparisons hold.
TEST_F(AppKitObjects, CursorRecorder) {
  EXPECT_EQ(appkit_seam::currentCursor(), nullptr);
  NSCursor::IBeamCursor()->set();
  EXPECT_EQ(appkit_seam::currentCursor(), NSCursor::IBeamCursor());
  NSCursor::arrowCursor()->set();
  EXPECT_EQ(appkit_seam::currentCursor(), NSCursor::arrowCursor());
  EXPECT_THAT(appkit_seam::callsOn(NSCursor::IBeamCursor()), ElementsAre("set IBeam"));
  EXPECT_THAT(appkit_seam::callsOn(NSCursor::arrowCursor()), ElementsAre("set arrow"));
  // reset clears the current cursor as well as the call log.
  appkit_seam::reset();
  EXPECT_EQ(appkit_seam::currentCursor(), nullptr);
}

// 5000 calls go into a log that keeps 4096 entries, so the oldest 904 are dropped: the first kept
// entry is call 904 and the last is call 4999.
TEST_F(AppKitObjects, CallLogKeepsTheLatestCalls) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField());
  // Values beyond the named alignments are logged as their raw numbers.
  for (int i = 0; i < 5000; ++i) field->setAlignment(static_cast<NSTextAlignment>(i));
  std::vector<appkit_seam::Call> calls = appkit_seam::calls();
  ASSERT_EQ(calls.size(), 4096u);
  EXPECT_EQ(calls.front().text, "setAlignment: 904");
  EXPECT_EQ(calls.back().text, "setAlignment: 4999");
}

}  // namespace
