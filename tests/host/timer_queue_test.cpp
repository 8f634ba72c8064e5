// Timers on the virtual clock: order of firing, repeat and one-shot, and
// unscheduling from inside a callback.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/browser.h"
#include "host/timer_queue.h"

namespace veilhost {
namespace {

using Firing = std::pair<uint64_t, uint32_t>;  // clock time, timer id

void noop(NPP, uint32_t) {}

TEST(TimerQueue, FiresInTimeOrderWhetherAdvancedAtOnceOrInSteps) {
  for (const std::vector<uint64_t>& steps : {std::vector<uint64_t>{350}, std::vector<uint64_t>{100, 99, 1, 150}}) {
    TimerQueue q;
    NPP_t page{};
    const uint32_t once300 = q.schedule(&page, 300, false, noop);
    const uint32_t every100 = q.schedule(&page, 100, true, noop);
    const uint32_t once100 = q.schedule(&page, 100, false, noop);
    EXPECT_NE(once300, 0u);
    EXPECT_NE(every100, once300);
    EXPECT_NE(once100, every100);

    std::vector<Firing> fired;
    for (uint64_t ms : steps) {
      q.advance(ms, [&](NPP npp, uint32_t id, TimerCallback) {
        EXPECT_EQ(npp, &page);
        fired.emplace_back(q.now(), id);
      });
    }
    // At equal times, the timer armed earlier fires first.
    const std::vector<Firing> expected = {
        {100, every100}, {100, once100}, {200, every100}, {300, once300}, {300, every100}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(q.now(), 350u);
    EXPECT_EQ(q.scheduledCount(), 1u);
    ASSERT_TRUE(q.find(every100));
    EXPECT_EQ(q.find(every100)->due, 400u);
  }
}

// Through the host table: a callback stops its own timer and another due at
// the same moment; neither fires again.
std::vector<uint32_t> ticks;
uint32_t other = 0;

void stopBoth(NPP npp, uint32_t id) {
  ticks.push_back(id);
  NPNetscapeFuncs* t = Browser::get().table();
  t->unscheduletimer(npp, id);
  t->unscheduletimer(npp, other);
}

TEST(TimerQueue, CallbackMayUnscheduleTimers) {
  Browser& b = Browser::get();
  b.reset();
  ticks.clear();
  NPNetscapeFuncs* t = b.table();
  NPP_t page{};
  const uint32_t first = t->scheduletimer(&page, 100, true, stopBoth);
  other = t->scheduletimer(&page, 100, true, stopBoth);
  b.advance(1000);
  EXPECT_EQ(ticks, std::vector<uint32_t>{first});
  EXPECT_EQ(b.leaks().scheduledTimers, 0u);
  EXPECT_TRUE(b.problems().empty());
}

}  // namespace
}  // namespace veilhost
