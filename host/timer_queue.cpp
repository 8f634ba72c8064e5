/*
 * Keeps armed timers in a map keyed by identifier and fires them on a clock that only advance
 * moves. Each timer carries a due time and an arming sequence number. advance rescans the whole
 * map for the earliest due timer on every pass, so callbacks fired from it may add or remove
 * timers, their own included, and the next pass sees the change.
 */
#include "host/timer_queue.h"

#include <algorithm>

namespace veilhost {

uint32_t TimerQueue::schedule(NPP npp, uint32_t interval, bool repeat, TimerCallback callback) {
  while (nextId_ == 0 || timers_.count(nextId_) != 0) ++nextId_;
  uint32_t id = nextId_++;
  timers_.emplace(id, Timer{npp, interval, repeat, callback, now_ + interval, nextOrder_++});
  return id;
}

bool TimerQueue::unschedule(uint32_t id) { return timers_.erase(id) != 0; }

std::size_t TimerQueue::advance(uint64_t ms, const std::function<void(NPP, uint32_t, TimerCallback)>& fire) {
  const uint64_t target = now_ + ms;
  std::size_t firings = 0;
  while (firings < kMaxFiringsPerAdvance) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due > target) continue;
      if (next == timers_.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.armedOrder < next->second.armedOrder)) {
        next = it;
      }
    }
    if (next == timers_.end()) break;
    const uint32_t id = next->first;
    // Copied before erasing or firing, since fire may change the map and invalidate next. Example:
    // at clock 0, a repeating 10 ms timer and advance(25) fire at 10 and 20, leave it due at 30,
    // end the clock at 25 and return 2.
    const Timer timer = next->second;
    now_ = timer.due;
    if (timer.repeat) {
      next->second.due += std::max<uint32_t>(timer.interval, 1);
      next->second.armedOrder = nextOrder_++;
    } else {
      timers_.erase(next);
    }
    ++firings;
    fire(timer.npp, id, timer.callback);
  }
  now_ = std::max(now_, target);
  return firings;
}

std::optional<TimerInfo> TimerQueue::find(uint32_t id) const {
  auto it = timers_.find(id);
  if (it == timers_.end()) return std::nullopt;
  return TimerInfo{it->second.npp, it->second.interval, it->second.repeat, it->second.due};
}

std::size_t TimerQueue::dropAll(NPP npp) {
  return std::erase_if(timers_, [npp](const auto& entry) { return entry.second.npp == npp; });
}

}  // namespace veilhost
