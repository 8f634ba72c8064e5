// Clicks and drags in the hosted field: the column under the mouse becomes
// the caret, drags select from the last click's anchor, and only the left
// button counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "appkit/ns_cursor.h"
#include "host/cocoa_event.h"
#include "hosted/hosted_field_fixture.h"

namespace {

using hosted_testing::HostedField;
using veilfield::oldrange;

using HostedMouse = HostedField;

TEST_F(HostedMouse, ClickPutsTheCaretAtTheColumnWithinTheText) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* text;
    double x;
    NSUInteger caret;
  } cases[] = {
      {"abcdef", 4, 0},     // (4 - 5) / 6 truncates to 0: before the first character
      {"abcdef", 10.9, 0},  // x is cut to 10 first
      {"abcdef", 17, 2},    // after the second character
      {"abc", 200, 3},      // past the text: at its end
      {"", 50, 0},
      {"abcdef", -20, 0},   // left of the field: at the start, never past the end
      {"abcdef", kNaN, 0},
      {"abcdef", 1e300, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x));
    veilhost::Instance& instance = focusedWithText(c.text);
    EXPECT_EQ(instance.mouseDown(c.x, 10), 1);
    EXPECT_EQ(selection(instance), NSMakeRange(c.caret, 0));
    EXPECT_EQ(oldrange, NSMakeRange(c.caret, 0));
  }
}

TEST_F(HostedMouse, DragSelectsFromTheClickAnchor) {
  veilhost::Instance& instance = focusedWithText("abcdef");
  instance.mouseDown(17, 10);  // caret at 2
  const struct {
    double x;
    NSRange selected;
  } drags[] = {
      {35, {2, 3}},   // column 5, right of the anchor
      {11, {1, 1}},   // column 1, back over the anchor
      {-20, {0, 2}},  // column -4, left of the field
      {200, {2, 4}},  // past the end
      {17, {2, 0}},   // onto the anchor
      {35, {2, 3}},   // the anchor is the click's, not the last drag's
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(d.x);
    EXPECT_EQ(instance.mouseDragged(d.x, 10), 1);
    EXPECT_EQ(selection(instance), d.selected);
    EXPECT_EQ(oldrange, NSMakeRange(2, 0));
  }
}

// The anchor is shared by every instance of the process.
TEST_F(HostedMouse, DragInOneInstanceUsesTheAnchorOfAClickInAnother) {
  veilhost::Instance& first = focusedWithText("abcdef");
  veilhost::Instance& second = focusedWithText("uvwxyz");
  first.mouseDown(17, 10);
  second.mouseDragged(35, 10);
  EXPECT_EQ(selection(second), NSMakeRange(2, 3));
}

// A text that got shorter than the anchor since the click: the selection is
// cut to the text instead of reaching past it.
TEST_F(HostedMouse, DragAfterTheTextGotShorterStaysWithinTheText) {
  const auto deleteKey = veilhost::namedKey("backspace").value();
  veilhost::Instance& instance = focusedWithText("abcdef");
  instance.mouseDown(35, 10);  // anchor {5, 0}
  for (int i = 0; i < 4; ++i) instance.press(deleteKey);
  ASSERT_EQ(text(instance), "af");

  appkit_seam::clearCalls();
  instance.mouseDragged(11, 10);  // column 1
  instance.mouseDragged(23, 10);  // column 3, past the shortened text
  EXPECT_EQ(appkit_seam::callsOn(editor(instance)),
            (std::vector<std::string>{"setSelectedRange: 1 1", "setSelectedRange: 2 0"}));
  EXPECT_EQ(selection(instance), NSMakeRange(2, 0));

  // Emptied by the page.
  page(instance).invoke("ClearSeCtrl");
  instance.mouseDragged(35, 10);
  EXPECT_EQ(appkit_seam::callsOn(editor(instance)).back(), "setSelectedRange: 0 0");
}

TEST_F(HostedMouse, OtherButtonsChangeNeitherCaretNorAnchor) {
  veilhost::Instance& instance = focusedWithText("abcdef");
  instance.mouseDown(17, 10);
  for (int32_t button : {1, 2}) {
    SCOPED_TRACE(button);
    EXPECT_EQ(instance.mouseDown(35, 10, button), 1);
    EXPECT_EQ(instance.mouseDragged(4, 10, button), 1);
    EXPECT_EQ(selection(instance), NSMakeRange(2, 0));
    EXPECT_EQ(oldrange, NSMakeRange(2, 0));
  }
}

// Before the field first had the focus the panel has no field editor; a host
// that never asked for the layer leaves the field outside the panel, so it
// never gets one. Mouse and keys then change nothing.
TEST_F(HostedMouse, WithoutFieldEditorMouseAndKeysChangeNothing) {
  for (bool layerAsked : {true, false}) {
    SCOPED_TRACE(layerAsked);
    veilhost::Instance& instance = layerAsked ? hostedInstance() : newInstance();
    if (!layerAsked) instance.focus(true);
    oldrange = NSMakeRange(3, 1);
    EXPECT_EQ(instance.mouseDown(17, 10), 1);
    EXPECT_EQ(instance.mouseDragged(35, 10), 1);
    instance.typeText("ab");
    EXPECT_EQ(editor(instance), nullptr);
    EXPECT_EQ(oldrange, NSMakeRange(3, 1));
    EXPECT_EQ(text(instance), "");
    EXPECT_EQ(selection(instance), NSMakeRange(0, 0));
  }
}

TEST_F(HostedMouse, EventAnswersAndCursors) {
  veilhost::Instance& instance = hostedInstance();
  const struct {
    NPCocoaEventType type;
    int16_t answer;
    const char* cursor;  // the cursor set afterwards; null for none
  } cases[] = {
      {NPCocoaEventDrawRect, 1, nullptr},
      {NPCocoaEventMouseUp, 0, nullptr},
      {NPCocoaEventMouseMoved, 0, nullptr},
      {NPCocoaEventMouseEntered, 1, "IBeam"},
      {NPCocoaEventMouseExited, 1, "arrow"},
      {NPCocoaEventFlagsChanged, 0, nullptr},
      {NPCocoaEventWindowFocusChanged, 0, nullptr},
      {NPCocoaEventScrollWheel, 0, nullptr},
      {NPCocoaEventTextInput, 0, nullptr},
      {static_cast<NPCocoaEventType>(15), 0, nullptr},  // a type without a name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    appkit_seam::reset();
    NPCocoaEvent event = veilhost::makeMouseEvent(c.type, 17, 10);
    EXPECT_EQ(instance.handleEvent(event), c.answer);
    const NSCursor* cursor = appkit_seam::currentCursor();
    EXPECT_EQ(cursor != nullptr ? std::string(cursor->name()) : std::string(), c.cursor ? c.cursor : "");
  }
}

}  // namespace
