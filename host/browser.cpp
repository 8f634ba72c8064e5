/*
 * Implements the single browser object that a hosted plug-in's function table calls into: it holds
 * the configuration, the function table, the object, memory and timer bookkeeping, and the
 * attached instances. reset rebuilds the table and clears recorded problems and calls, but leaves
 * objects, memory, timers, window objects and instances in place, so leaks can still be reported
 * after it. PluginCall counts nested calls into the plug-in, and when the outermost one ends the
 * pending draws of attached instances are delivered. leaks gathers the counts of what is still
 * outstanding into a LeakReport.
 */
#include "host/browser.h"

#include <algorithm>

#include "host/instance.h"
#include "host/variant_bridge.h"

namespace veilhost {

namespace {

// The page's window object: the host's own object, which answers nothing.
NPClass windowClass = {NP_CLASS_STRUCT_VERSION, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

bool LeakReport::any() const {
  return liveObjects != 0 || memoryBlocks != 0 || scheduledTimers != 0 || timersLeftAtDestroy != 0;
}

std::string LeakReport::describe() const {
  std::string out;
  if (liveObjects != 0) out += std::to_string(liveObjects) + " scriptable object(s) never released\n";
  if (memoryBlocks != 0)
    out += std::to_string(memoryBlocks) + " NPN_MemAlloc block(s) of " + std::to_string(memoryBytes) +
           " byte(s) never freed\n";
  if (scheduledTimers != 0) out += std::to_string(scheduledTimers) + " timer(s) still scheduled\n";
  if (timersLeftAtDestroy != 0)
    out += std::to_string(timersLeftAtDestroy) + " timer(s) left scheduled by a destroyed instance\n";
  return out;
}

Browser& Browser::get() {
  // Never destroyed: a plug-in may call the table from its own static
  // destructors, after ours would have run.
  static Browser* browser = new Browser;
  return *browser;
}

Browser::Browser() { reset(); }

void Browser::reset() {
  config_ = BrowserConfig{};
  table_ = NPNetscapeFuncs{};
  table_.size = sizeof(NPNetscapeFuncs);
  table_.version = NP_VERSION_MINOR;
  fillBrowserFunctions(table_);
  problems_.clear();
  callCounts_.clear();
  setValueCalls_.clear();
  getValueCalls_.clear();
  evaluations_.clear();
  evaluateHook_ = nullptr;
  timersLeftAtDestroy_ = 0;
}

void Browser::advance(uint64_t ms) {
  timers_.advance(ms, [](NPP npp, uint32_t id, TimerCallback callback) {
    // Each timer callback runs inside a PluginCall, so draws it requests are delivered when it
    // returns.
    PluginCall call;
    callback(npp, id);
  });
}

LeakReport Browser::leaks() const {
  LeakReport report;
  report.liveObjects = objects_.liveCount();
  report.memoryBlocks = memory_.outstandingBlocks();
  report.memoryBytes = memory_.outstandingBytes();
  report.scheduledTimers = timers_.scheduledCount();
  report.timersLeftAtDestroy = timersLeftAtDestroy_;
  return report;
}

NPObject* Browser::windowObjectFor(NPP npp) {
  if (npp == nullptr) return nullptr;
  auto it = windowObjects_.find(npp);
  if (it != windowObjects_.end()) return it->second;
  // Window objects are made on first request, one per NPP, and kept until closePage releases them;
  // a later lookup answers the same object.
  NPObject* window = objects_.create(npp, &windowClass);
  if (window != nullptr) windowObjects_.emplace(npp, window);
  return window;
}

std::size_t Browser::closePage(NPP npp) {
  if (auto it = windowObjects_.find(npp); it != windowObjects_.end()) {
    NPObject* window = it->second;
    windowObjects_.erase(it);
    objects_.release(window);
  }
  // Timers still scheduled for the page are dropped and counted, and the count adds to the running
  // total that leaks reports.
  std::size_t left = timers_.dropAll(npp);
  timersLeftAtDestroy_ += left;
  return left;
}

void Browser::attach(Instance* instance) { instances_.push_back(instance); }

// Removes every occurrence of the pointer; detaching one never attached changes nothing.
void Browser::detach(Instance* instance) { std::erase(instances_, instance); }

Instance* Browser::instanceFor(NPP npp) const {
  if (npp == nullptr) return nullptr;
  for (Instance* instance : instances_) {
    // A linear search: the first attached instance with this NPP answers.
    if (instance->npp() == npp) return instance;
  }
  return nullptr;
}

Browser::PluginCall::PluginCall() { ++get().callDepth_; }

Browser::PluginCall::~PluginCall() {
  Browser& browser = get();
  // Only the outermost call delivers draws, so draws requested during nested calls wait until
  // control leaves the plug-in entirely.
  if (--browser.callDepth_ == 0) browser.deliverPendingDraws();
}

void Browser::deliverPendingDraws() {
  // Invalidations made while drawing wait for the end of the next call.
  if (delivering_) return;
  delivering_ = true;
  // The pending set is collected first because drawing may attach or detach instances and so
  // change instances_ while it is walked.
  std::vector<Instance*> pending;
  for (Instance* instance : instances_) {
    if (instance->hasPendingDraw()) pending.push_back(instance);
  }
  for (Instance* instance : pending) {
    // An earlier drawing may have ended another instance.
    if (std::find(instances_.begin(), instances_.end(), instance) != instances_.end()) {
      instance->deliverPendingDraw();
    }
  }
  delivering_ = false;
}

void Browser::releaseVariant(NPVariant& variant) {
  const int type = rawTypeOf(variant);
  switch (type) {
    case NPVariantType_String:
      // String bytes go back to the memory accounting, object references to the object table.
      memory_.release(const_cast<NPUTF8*>(variant.value.stringValue.UTF8Characters));
      break;
    case NPVariantType_Object:
      objects_.release(variant.value.objectValue);
      break;
    case NPVariantType_Void:
    case NPVariantType_Null:
    case NPVariantType_Bool:
    case NPVariantType_Int32:
    case NPVariantType_Double:
      break;
    default:
      problems_.add("NPN_ReleaseVariantValue of a variant of unknown type " + std::to_string(type));
      return;
  }
  // Reached only for a known type, so a variant of unknown type keeps its type and value
  // untouched.
  variant.type = NPVariantType_Void;
  variant.value.objectValue = nullptr;
}

}  // namespace veilhost
