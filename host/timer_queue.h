// Host timers on a virtual clock. Time moves only when a test (or veilhost's
// --advance) advances it; the timers that fall due are fired in time order,
// ties in the order they were armed. Callbacks may schedule and unschedule
// timers, their own included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "npapi/npapi.h"

namespace veilhost {

using TimerCallback = void (*)(NPP npp, uint32_t timerID);

struct TimerInfo {
  NPP npp;
  uint32_t interval;  // milliseconds
  bool repeat;
  uint64_t due;       // clock time of the next firing
};

class TimerQueue {
 public:
  // schedule arms a timer and returns its identifier, never 0. A repeating
  // timer with interval 0 fires every millisecond.
  uint32_t schedule(NPP npp, uint32_t interval, bool repeat, TimerCallback callback);
  // unschedule stops a timer; false when no such timer is armed.
  bool unschedule(uint32_t id);

  uint64_t now() const { return now_; }
  // advance moves the clock `ms` forward. Each timer that falls due on the way
  // is handed to `fire` with the clock set to its due time; a one-shot timer is
  // disarmed before it fires, a repeating one re-armed. Returns the number of
  // firings (capped, so that a callback re-arming at zero delay cannot spin forever).
  std::size_t advance(uint64_t ms, const std::function<void(NPP, uint32_t, TimerCallback)>& fire);

  std::optional<TimerInfo> find(uint32_t id) const;
  std::size_t scheduledCount() const { return timers_.size(); }
  // Disarms every timer of an instance and returns how many there were.
  std::size_t dropAll(NPP npp);

  static constexpr std::size_t kMaxFiringsPerAdvance = 1000000;

 private:
  struct Timer {
    NPP npp;
    uint32_t interval;
    bool repeat;
    TimerCallback callback;
    uint64_t due;
    uint64_t armedOrder;
  };

  std::map<uint32_t, Timer> timers_;
  uint64_t now_ = 0;
  uint32_t nextId_ = 1;
  uint64_t nextOrder_ = 0;
};

}  // namespace veilhost
