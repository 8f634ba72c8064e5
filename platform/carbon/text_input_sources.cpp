/*
 * Input sources are CoreFoundation objects, made fresh on each lookup.
 * TISCopyInputSourceForLanguage finds the language's identifier in the installed map, creates an
 * object and adds its address to the live set. TISSelectInputSource accepts only live addresses
 * and stores their identifier as current. The destructor, reached when CFRelease deletes the
 * object, logs the release and drops the address. The seam functions read and edit the same shared
 * state, and calls are logged only while recording is on.
 */
#include "carbon/text_input_sources.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "carbon/carbon_seam.h"
#include "carbon/seam_state.h"
#include "corefoundation/cf_object.h"

namespace {

constexpr CFTypeID kInputSourceTypeID = 302;

}  // namespace

// An input source is a CoreFoundation object, so CFRelease lets it go.
struct TISInputSourceObject : CFObject {
  explicit TISInputSourceObject(std::string id) : CFObject(kInputSourceTypeID), identifier(std::move(id)) {}
  ~TISInputSourceObject() override;
  std::string identifier;
};

namespace {

struct InputSourceState {
  // Keyed by language; std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, std::string, std::less<>> installed{{"en", carbon_seam::kEnglishSourceID}};
  std::set<TISInputSourceObject*> live;  // references handed out, one object each
  bool recording = false;
  std::vector<std::string> calls;  // filled only while recording is on
  std::string current;
};

// Never destroyed, so references released during static destruction still
// find it.
InputSourceState& state() {
  static InputSourceState* s = new InputSourceState;
  return *s;
}

void recordCall(std::string call) {
  if (state().recording) state().calls.push_back(std::move(call));
}

// Swapping with an empty vector frees the log's storage, not only its entries.
void dropCalls() { std::vector<std::string>().swap(state().calls); }

// The call log goes when the process is done with the stand-in.
struct DropCallsAtEnd {
  // Recording goes off first, so releases during later static destruction add nothing to the
  // emptied log.
  ~DropCallsAtEnd() {
    state().recording = false;
    dropCalls();
  }
} dropCallsAtEnd;

// A pointer not in the live set is never dereferenced.
std::string identifierOf(TISInputSourceRef source) {
  return state().live.count(source) != 0 ? source->identifier : std::string("null");
}

}  // namespace

TISInputSourceRef TISCopyInputSourceForLanguage(std::string_view language) {
  InputSourceState& s = state();
  std::string call = "TISCopyInputSourceForLanguage " + std::string(language) + " -> ";
  auto it = s.installed.find(language);
  if (it == s.installed.end()) {
    recordCall(call + "null");
    return nullptr;
  }
  // The unique_ptr frees the object if inserting it into the live set throws; release then hands
  // the caller its reference.
  auto source = std::make_unique<TISInputSourceObject>(it->second);
  recordCall(call + source->identifier);
  s.live.insert(source.get());
  return source.release();
}

OSStatus TISSelectInputSource(TISInputSourceRef source) {
  InputSourceState& s = state();
  const bool known = source != nullptr && s.live.count(source) != 0;
  recordCall("TISSelectInputSource " + identifierOf(source));
  // A null or released reference answers paramErr and leaves the current source as it was.
  if (!known) return paramErr;
  s.current = source->identifier;
  return noErr;
}

TISInputSourceObject::~TISInputSourceObject() {
  InputSourceState& s = state();
  recordCall("CFRelease " + identifier);
  s.live.erase(this);
}

namespace carbon_seam {

std::vector<std::string> calls() { return state().calls; }

void setRecording(bool on) {
  state().recording = on;
  if (!on) dropCalls();
}

std::string currentInputSource() { return state().current; }

std::size_t liveInputSources() { return state().live.size(); }

void setInputSourceAvailable(std::string_view language, bool available) {
  auto& installed = state().installed;
  if (!available) {
    if (auto it = installed.find(language); it != installed.end()) installed.erase(it);
  } else if (installed.find(language) == installed.end()) {
    // For example "fr" gets "com.apple.keylayout.fr"; an already installed language keeps its
    // identifier.
    std::string identifier = language == "en" ? std::string(kEnglishSourceID)
                                              : "com.apple.keylayout." + std::string(language);
    installed.emplace(std::string(language), std::move(identifier));
  }
}

}  // namespace carbon_seam

namespace carbon_state {

void resetInputSources() {
  InputSourceState& s = state();
  s.installed = {{"en", carbon_seam::kEnglishSourceID}};
  dropCalls();
  s.current.clear();
}

}  // namespace carbon_state
