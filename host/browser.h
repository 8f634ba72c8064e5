// The browser side of the plug-in interface: the host function table handed
// to NP_Initialize, the answers it gives (configurable for tests), and what it
// records. The table's functions are plain C function pointers, so their
// state is process-wide: one Browser per process, reached with Browser::get().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/identifier_table.h"
#include "host/memory_tracker.h"
#include "host/object_tracker.h"
#include "host/problem_log.h"
#include "host/timer_queue.h"
#include "host/value.h"
#include "npapi/npfunctions.h"

namespace veilhost {

class Instance;

// The answer to one of the host's yes/no questions.
enum class Answer { Error, No, Yes };

inline constexpr const char* kDefaultUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) veilhost/1.0";

struct BrowserConfig {
  // NPN_UserAgent's text; nullopt makes it return null.
  std::optional<std::string> userAgent = std::string(kDefaultUserAgent);
  // Capability questions of NPN_GetValue: Error fails the call, No and Yes
  // write the boolean and succeed.
  Answer coreGraphics = Answer::Yes;   // NPNVsupportsCoreGraphicsBool (2001)
  Answer coreAnimation = Answer::Yes;  // NPNVsupportsCoreAnimationBool (2003)
  Answer carbon = Answer::Yes;         // NPNVsupportsCarbonBool (3000)
  Answer cocoa = Answer::Yes;          // NPNVsupportsCocoaBool (3001)
  // NPNVWindowNPObject (15): Yes hands out the page's window object with one
  // reference for the caller, No succeeds with no object, Error fails.
  Answer windowObject = Answer::Yes;
  NPError setValueResult = NPERR_NO_ERROR;  // what NPN_SetValue answers
  bool createObjectFails = false;           // NPN_CreateObject returns null
  bool memAllocFails = false;               // NPN_MemAlloc (and UTF8FromIdentifier) return null
  bool evaluateAnswer = true;               // what NPN_Evaluate answers
  Value evaluateResult;                     // the result it writes when it answers true
};

struct SetValueCall {
  NPP npp;
  NPPVariable variable;
  intptr_t value;  // the pointer argument as a number (the models are passed as numbers)
};

struct GetValueCall {
  NPP npp;
  NPNVariable variable;
};

struct Evaluation {
  NPP npp;
  NPObject* object;
  bool onWindowObject;  // the object was that page's window object
  std::string script;   // exactly the UTF8Length bytes passed
};

// What is still held: after every instance is destroyed and every page
// reference released, all of it should be zero.
struct LeakReport {
  std::size_t liveObjects = 0;
  std::size_t memoryBlocks = 0;
  std::size_t memoryBytes = 0;
  std::size_t scheduledTimers = 0;
  std::size_t timersLeftAtDestroy = 0;  // timers an instance left armed when it was destroyed

  bool any() const;
  std::string describe() const;  // one line per kind of leak; empty when none
};

class Browser {
 public:
  static Browser& get();

  // reset restores the default configuration and a full table, and clears the
  // records, counts, problems and the evaluate hook. What may still be in use
  // stays: identifiers, objects, memory blocks, timers and the clock.
  void reset();

  BrowserConfig& config() { return config_; }
  // The table to pass to NP_Initialize. Changes through offerTableSize and
  // withdraw are seen by a plug-in that kept the pointer.
  NPNetscapeFuncs* table() { return &table_; }
  void offerTableSize(uint16_t size) { table_.size = size; }
  template <typename F>
  void withdraw(F NPNetscapeFuncs::*slot) {
    table_.*slot = nullptr;
  }
  // How often the plug-in called the function of a slot.
  template <typename F>
  int callCount(F NPNetscapeFuncs::*slot) const {
    auto it = callCounts_.find(slotOffset(slot));
    return it == callCounts_.end() ? 0 : it->second;
  }

  const std::vector<SetValueCall>& setValueCalls() const { return setValueCalls_; }
  const std::vector<GetValueCall>& getValueCalls() const { return getValueCalls_; }
  const std::vector<Evaluation>& evaluations() const { return evaluations_; }
  // The hook runs inside NPN_Evaluate, after the call is recorded and before
  // it answers; it may call back into the plug-in.
  void onEvaluate(std::function<void(const Evaluation&)> hook) { evaluateHook_ = std::move(hook); }

  IdentifierTable& identifiers() { return identifiers_; }
  MemoryTracker& memory() { return memory_; }
  ObjectTracker& objects() { return objects_; }
  TimerQueue& timers() { return timers_; }
  const ProblemLog& problems() const { return problems_; }
  void addProblem(std::string problem) { problems_.add(std::move(problem)); }

  // advance moves the virtual clock and fires the timers that fall due, each
  // as a call into the plug-in (so invalidations are delivered after each).
  void advance(uint64_t ms);

  LeakReport leaks() const;

  // The page's window object of an instance, made on first use; the host
  // holds one reference to it until closePage.
  NPObject* windowObjectFor(NPP npp);
  // closePage ends the page side of an instance after NPP_Destroy: releases
  // its window object and disarms the timers it left. Returns how many were left.
  std::size_t closePage(NPP npp);

  // Instances register while they live, so the host calls can find them.
  void attach(Instance* instance);
  void detach(Instance* instance);
  Instance* instanceFor(NPP npp) const;

  // Brackets every call from the host into the plug-in. When the outermost
  // one returns, the invalidations queued meanwhile are delivered as drawing
  // events.
  class PluginCall {
   public:
    PluginCall();
    ~PluginCall();
    PluginCall(const PluginCall&) = delete;
    PluginCall& operator=(const PluginCall&) = delete;
  };

  // releaseVariant frees a variant's contents as a browser does: a string
  // with the host allocator, an object by a release; the variant becomes Void.
  void releaseVariant(NPVariant& variant);

  // Offset of a slot in the host function table.
  template <typename F>
  static std::size_t slotOffset(F NPNetscapeFuncs::*slot) {
    static const NPNetscapeFuncs probe{};
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*slot)) -
                                    reinterpret_cast<const char*>(&probe));
  }

 private:
  friend struct BrowserFunctions;
  Browser();
  void deliverPendingDraws();

  BrowserConfig config_;
  NPNetscapeFuncs table_{};
  ProblemLog problems_;
  IdentifierTable identifiers_;
  MemoryTracker memory_{problems_};
  ObjectTracker objects_{problems_};
  TimerQueue timers_;

  std::map<std::size_t, int> callCounts_;
  std::vector<SetValueCall> setValueCalls_;
  std::vector<GetValueCall> getValueCalls_;
  std::vector<Evaluation> evaluations_;
  std::function<void(const Evaluation&)> evaluateHook_;
  std::size_t timersLeftAtDestroy_ = 0;

  std::map<NPP, NPObject*> windowObjects_;
  std::vector<Instance*> instances_;
  int callDepth_ = 0;
  bool delivering_ = false;
};

// Fills `table` with every host function this host implements; the others stay null.
void fillBrowserFunctions(NPNetscapeFuncs& table);

}  // namespace veilhost
