// The self-drawn field's focus, caret-blink timer on the host's virtual
// clock, the events it answers, its cursors and its redraw requests.
#include <gtest/gtest.h>

#include "appkit/appkit_seam.h"
#include "appkit/ns_cursor.h"
#include "field_test_support.h"
#include "host/cocoa_event.h"
#include "plugin/self_drawn_field.h"

namespace {

using field_test::FieldHarness;
using veilhost::Browser;

using FieldFocus = FieldHarness;

// Gathers the scripts the host evaluated, in order, and fails the current test for any evaluation
// not made on the window object, reporting that script.
std::vector<std::string> scriptsEvaluated() {
  std::vector<std::string> out;
  for (const veilhost::Evaluation& e : Browser::get().evaluations()) {
    EXPECT_TRUE(e.onWindowObject) << e.script;
    out.push_back(e.script);
  }
  return out;
}

TEST_F(FieldFocus, GainingFocusStartsTheBlinkTimerAndLosingItStopsIt) {
  veilhost::Instance& instance = field({{"havefocuscallback", "gain()"}, {"losefocuscallback", "lose()"}});
  veilfield::InstanceRecord* r = record(instance);
  Browser& browser = Browser::get();

  // An answer of 1 means the field handled the focus event.
  EXPECT_EQ(instance.focus(true), 1);
  EXPECT_TRUE(r->hasFocus);
  EXPECT_TRUE(r->caretOn);
  ASSERT_NE(r->blinkTimer, 0u);
  std::optional<veilhost::TimerInfo> timer = browser.timers().find(r->blinkTimer);
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->npp, instance.npp());
  // The blink timer belongs to this instance, repeats, and fires every 500 ms of the host's
  // virtual clock.
  EXPECT_EQ(timer->interval, 500u);
  EXPECT_TRUE(timer->repeat);
  EXPECT_EQ(browser.timers().scheduledCount(), 1u);

  // Losing focus hides the caret, stops the timer and zeroes the id. Across the gain and the loss
  // there is exactly one schedule and one unschedule.
  EXPECT_EQ(instance.focus(false), 1);
  EXPECT_FALSE(r->hasFocus);
  EXPECT_FALSE(r->caretOn);
  EXPECT_EQ(r->blinkTimer, 0u);
  EXPECT_EQ(browser.timers().scheduledCount(), 0u);
  EXPECT_EQ(browser.callCount(&NPNetscapeFuncs::scheduletimer), 1);
  EXPECT_EQ(browser.callCount(&NPNetscapeFuncs::unscheduletimer), 1);
  EXPECT_EQ(scriptsEvaluated(), (std::vector<std::string>{"gain()", "lose()"}));
}

TEST_F(FieldFocus, EachTickInvertsTheCaretAndRedraws) {
  veilhost::Instance& instance = field();
  veilfield::InstanceRecord* r = record(instance);
  instance.focus(true);
  // Focus gain itself asks for a redraw (see EditsAskForAWholeAreaRedraw), so the records are
  // cleared and only the ticks are counted.
  instance.clearRecords();

  // 499 ms is one short of the first tick, so nothing has changed yet.
  Browser::get().advance(499);
  EXPECT_TRUE(r->caretOn);
  EXPECT_TRUE(instance.invalidations().empty());

  // The clock reaches 500 ms: the first tick turns the caret off and asks for one invalidation and
  // one forced redraw, which the host answers with one draw.
  Browser::get().advance(1);
  EXPECT_FALSE(r->caretOn);
  ASSERT_EQ(instance.invalidations().size(), 1u);
  EXPECT_EQ(instance.forceRedrawCount(), 1);
  EXPECT_EQ(instance.draws().size(), 1u);

  // Tick 2, at 1000 ms, turns the caret back on. Ticks 3 to 5 then go off, on and off, leaving it
  // off with five invalidations since the clear.
  Browser::get().advance(500);
  EXPECT_TRUE(r->caretOn);
  Browser::get().advance(1500);  // three more ticks
  EXPECT_FALSE(r->caretOn);
  EXPECT_EQ(instance.invalidations().size(), 5u);
}

// A second focus gain without a loss between must not leave the first timer
// running unnamed: one timer, named by the record, and a loss stops it.
TEST_F(FieldFocus, ASecondGainKeepsOneTimer) {
  veilhost::Instance& instance = field({{"havefocuscallback", "gain()"}});
  veilfield::InstanceRecord* r = record(instance);
  instance.focus(true);
  // Gaining focus again while focused must replace the first timer, not add a second one.
  instance.focus(true);
  EXPECT_EQ(Browser::get().timers().scheduledCount(), 1u);
  EXPECT_TRUE(Browser::get().timers().find(r->blinkTimer));
  EXPECT_EQ(scriptsEvaluated(), (std::vector<std::string>{"gain()", "gain()"}));

  // If two timers were running, both would fire at 500 ms and flip the caret twice, leaving it on.
  Browser::get().advance(500);
  EXPECT_FALSE(r->caretOn) << "one tick, not two that cancel out";
  instance.focus(false);
  EXPECT_EQ(Browser::get().timers().scheduledCount(), 0u);
}

// mytimeproc is the field's timer callback. It acts only when the tick's id matches the record's
// blinkTimer.
TEST_F(FieldFocus, ATickOfAnotherTimerChangesNothing) {
  veilhost::Instance& instance = field();
  veilfield::InstanceRecord* r = record(instance);
  instance.focus(true);
  // This timer uses the field's own callback and instance, so only its id differs from the blink
  // timer. It fires once, after 100 ms.
  const uint32_t other = Browser::get().timers().schedule(instance.npp(), 100, false, veilfield::mytimeproc);
  ASSERT_NE(other, r->blinkTimer);
  // The records are cleared so only what the foreign tick causes is seen.
  instance.clearRecords();
  Browser::get().advance(100);
  EXPECT_TRUE(r->caretOn);
  EXPECT_TRUE(instance.invalidations().empty());

  // Unfocused there is no blink timer: a tick with id 0 is no match either.
  instance.focus(false);
  instance.clearRecords();
  // The callback is called directly, because after the loss no timer is left for the clock to
  // fire.
  veilfield::mytimeproc(instance.npp(), 0);
  EXPECT_FALSE(r->caretOn);
  EXPECT_TRUE(instance.invalidations().empty());
}

// Each case resets the browser before making the field, so the withdrawn slot or the short table
// is in force when focus arrives.
TEST_F(FieldFocus, AHostWithoutBothTimerCallsGetsNoBlink) {
  enum class Lack { Schedule, Unschedule, TableTooShort };
  for (Lack lack : {Lack::Schedule, Lack::Unschedule, Lack::TableTooShort}) {
    SCOPED_TRACE(static_cast<int>(lack));
    Browser& browser = Browser::get();
    browser.reset();
    veilhost::Instance& instance = field({{"havefocuscallback", "gain()"}});
    switch (lack) {
      case Lack::Schedule: browser.withdraw(&NPNetscapeFuncs::scheduletimer); break;
      case Lack::Unschedule: browser.withdraw(&NPNetscapeFuncs::unscheduletimer); break;
      case Lack::TableTooShort:
        // The table size stops where the scheduletimer slot begins, so that slot is not covered.
        browser.offerTableSize(static_cast<uint16_t>(veilhost::Browser::slotOffset(&NPNetscapeFuncs::scheduletimer)));
        break;
    }
    veilfield::InstanceRecord* r = record(instance);
    // Focus is still taken and its callback still runs; only the blinking is given up.
    instance.focus(true);
    EXPECT_TRUE(r->hasFocus);
    EXPECT_EQ(r->blinkTimer, 0u);
    EXPECT_FALSE(r->caretOn) << "the caret stays hidden";
    EXPECT_EQ(browser.timers().scheduledCount(), 0u);
    EXPECT_EQ(scriptsEvaluated(), (std::vector<std::string>{"gain()"})) << "the callback still runs";
    instance.focus(false);
    instance.destroy();
  }
}

// Destroying the instance while it is focused must unschedule the timer it owns. The leak check
// then covers the rest of the teardown.
TEST_F(FieldFocus, DestroyingAFocusedInstanceStopsItsTimer) {
  veilhost::Instance& instance = field();
  instance.focus(true);
  ASSERT_EQ(Browser::get().timers().scheduledCount(), 1u);
  instance.destroy();
  EXPECT_EQ(Browser::get().timers().scheduledCount(), 0u);
  EXPECT_FALSE(Browser::get().leaks().any()) << Browser::get().leaks().describe();
}

// The rows run in order on one instance, so the cursor carries over. It becomes IBeam on entering
// and is unchanged by dragging; it becomes the arrow on exiting and is unchanged by the later
// events.
TEST_F(FieldFocus, EventsItAnswersAndTheCursors) {
  veilhost::Instance& instance = field();
  // This clears any cursor left by earlier tests, so the first rows can expect none.
  appkit_seam::reset();
  const struct {
    NPCocoaEventType type;
    int16_t answer;
    const char* cursor;  // the cursor after the event, or null for none set
  } cases[] = {
      {NPCocoaEventDrawRect, 1, nullptr},
      {NPCocoaEventMouseDown, 1, nullptr},
      {NPCocoaEventMouseUp, 0, nullptr},
      {NPCocoaEventMouseMoved, 0, nullptr},
      {NPCocoaEventMouseEntered, 1, "IBeam"},
      {NPCocoaEventMouseDragged, 0, "IBeam"},
      {NPCocoaEventMouseExited, 1, "arrow"},
      {NPCocoaEventKeyUp, 0, "arrow"},
      {NPCocoaEventFlagsChanged, 0, "arrow"},
      {NPCocoaEventWindowFocusChanged, 0, "arrow"},
      {NPCocoaEventScrollWheel, 0, "arrow"},
      {NPCocoaEventTextInput, 0, "arrow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    NPCocoaEvent event = veilhost::makeMouseEvent(c.type, 10, 10);
    // A draw event carries a drawing surface instead of mouse coordinates, and covers the whole
    // 300 by 30 area.
    if (c.type == NPCocoaEventDrawRect) event = veilhost::makeDrawEvent(surface(), 0, 0, 300, 30);
    EXPECT_EQ(instance.handleEvent(event), c.answer);
    const NSCursor* cursor = appkit_seam::currentCursor();
    if (c.cursor == nullptr) {
      EXPECT_EQ(cursor, nullptr);
    } else {
      ASSERT_NE(cursor, nullptr);
      EXPECT_STREQ(cursor->name(), c.cursor);
    }
  }
}

// Keys, focus changes and clicks each ask for one redraw of the whole area
// (the window's size cut to 16 bits), followed by a forced redraw.
TEST_F(FieldFocus, EditsAskForAWholeAreaRedraw) {
  veilhost::Instance& instance = newInstance();
  // A width of 70000 does not fit the 16-bit NPRect fields: 70000 - 65536 leaves 4464 as the
  // expected right edge.
  instance.setWindow(70000, 30);
  const std::function<void()> actions[] = {
      [&] { instance.keyDown(veilhost::keyForCharacter("a")); },
      [&] { instance.keyDown(*veilhost::namedKey("tab")); },
      [&] { instance.focus(true); },
      [&] { instance.focus(false); },
      [&] { instance.mouseDown(3, 3); },
      [&] { instance.mouseDown(3, 3, 2); },
  };
  for (const auto& act : actions) {
    // The records are cleared before each action, so that action's single invalidation is the only
    // one seen.
    instance.clearRecords();
    act();
    ASSERT_EQ(instance.invalidations().size(), 1u);
    const NPRect& rect = instance.invalidations()[0];
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 30);
    EXPECT_EQ(rect.right, 70000 - 65536);
    EXPECT_EQ(instance.forceRedrawCount(), 1);
  }
  // Releasing a mouse button or a key asks for no redraw.
  instance.clearRecords();
  instance.mouseUp(3, 3);
  instance.keyUp(veilhost::keyForCharacter("a"));
  EXPECT_TRUE(instance.invalidations().empty());
}

}  // namespace
