/*
 * Drives one plug-in instance from the host side. Each entry point checks that the instance is
 * alive and that the plug-in offers the function, then calls it inside a Browser::PluginCall so
 * invalidations raised meanwhile are delivered as draws when the outermost call returns. Key,
 * mouse, focus and draw helpers build Cocoa events and send them through handleEvent.
 * NPN_InvalidateRect reaches queueInvalidation, which merges rectangles into one pending area that
 * deliverPendingDraw turns into a draw event; destroy ends the plug-in side and then closes the
 * page side.
 */
#include "host/instance.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/ns_string.h"
#include "host/browser.h"
#include "host/cocoa_event.h"
#include "host/plugin.h"

namespace veilhost {

namespace {

using Call = Browser::PluginCall;

// A zero-terminated copy in a buffer of exactly that size; null for nullopt.
std::unique_ptr<char[]> cString(const std::optional<std::string>& text) {
  // nullopt becomes a null pointer rather than an empty string, so a missing type, name or value
  // reaches the plug-in as null.
  if (!text) return nullptr;
  std::unique_ptr<char[]> out(new char[text->size() + 1]);
  std::memcpy(out.get(), text->c_str(), text->size() + 1);
  return out;
}

struct NSStringDeleter {
  void operator()(NPNSString* s) const { ns_string::destroy(s); }
};
using NSStringPtr = std::unique_ptr<NPNSString, NSStringDeleter>;

}  // namespace

Instance::Instance(Plugin& plugin) : plugin_(plugin) {
  // Registering lets host functions that receive only an NPP reach this instance through
  // instanceFor.
  npp_.ndata = this;
  Browser::get().attach(this);
}

Instance::~Instance() {
  // destroy does nothing for an instance that is not alive, so the destructor may follow an
  // explicit destroy.
  destroy();
  Browser::get().detach(this);
}

void Instance::noteMissing(const char* entryPoint) {
  Browser::get().addProblem(std::string("the plug-in offers no ") + entryPoint);
}

void Instance::create(const InstanceOptions& options) {
  // NPP_New takes the count as int16_t, so more than 32767 parameters fail without calling the
  // plug-in.
  if (options.params.size() > INT16_MAX) {
    newResult_ = NPERR_INVALID_PARAM;
    return;
  }
  if (!plugin_.offers(&NPPluginFuncs::newp)) {
    noteMissing("NPP_New");
    newResult_ = NPERR_INVALID_FUNCTABLE_ERROR;
    return;
  }
  std::unique_ptr<char[]> mimeType = cString(options.mimeType);
  // storage owns every copy until NPP_New returns; names and values hold raw pointers into it,
  // index for index.
  std::vector<std::unique_ptr<char[]>> storage;
  std::vector<char*> names;
  std::vector<char*> values;
  for (const EmbedParam& p : options.params) {
    names.push_back(storage.emplace_back(cString(p.name)).get());
    values.push_back(storage.emplace_back(cString(p.value)).get());
  }
  {
    Call call;
    alive_ = true;  // the plug-in may call the host about itself during NPP_New
    newResult_ = plugin_.functions().newp(mimeType.get(), &npp_, options.mode,
                                          static_cast<int16_t>(options.params.size()), names.data(),
                                          values.data(), nullptr);
    // Only success keeps the instance alive; after a failure the page side is closed once the call
    // ends, releasing a window object or timers made during NPP_New.
    alive_ = newResult_ == NPERR_NO_ERROR;
  }
  if (!alive_) Browser::get().closePage(&npp_);
}

// Scans every recorded call and keeps the last match, so a plug-in that sets the drawing model
// twice reports the second value; nullopt if this instance never set it.
std::optional<intptr_t> Instance::lastSetValue(NPPVariable variable) const {
  std::optional<intptr_t> value;
  for (const SetValueCall& c : Browser::get().setValueCalls()) {
    if (c.npp == &npp_ && c.variable == variable) value = c.value;
  }
  return value;
}

std::optional<intptr_t> Instance::drawingModel() const { return lastSetValue(NPPVpluginDrawingModel); }
std::optional<intptr_t> Instance::eventModel() const { return lastSetValue(NPPVpluginEventModel); }

NPError Instance::setWindow(const NPWindow& window) {
  if (!alive_) return NPERR_INVALID_INSTANCE_ERROR;
  if (!plugin_.offers(&NPPluginFuncs::setwindow)) {
    noteMissing("NPP_SetWindow");
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  // The plug-in gets the address of the member copy, which stays valid after the caller's window
  // is gone, until the next setWindow; windowSet_ is one condition for delivering pending draws.
  window_ = window;
  windowSet_ = true;
  Call call;
  return plugin_.functions().setwindow(&npp_, &window_);
}

NPError Instance::setWindow(uint32_t width, uint32_t height) {
  NPWindow w{};
  w.window = nullptr;
  w.x = 0;
  w.y = 0;
  w.width = width;
  w.height = height;
  w.clipRect.top = 0;
  w.clipRect.left = 0;
  // clipRect fields are uint16_t, so sizes clamp: a width of 70000 gives right 65535 while width
  // stays 70000.
  w.clipRect.bottom = static_cast<uint16_t>(std::min<uint32_t>(height, UINT16_MAX));
  w.clipRect.right = static_cast<uint16_t>(std::min<uint32_t>(width, UINT16_MAX));
  w.type = NPWindowTypeDrawable;
  return setWindow(w);
}

NPError Instance::getValue(NPPVariable variable, void* answer) {
  if (!alive_) return NPERR_INVALID_INSTANCE_ERROR;
  if (!plugin_.offers(&NPPluginFuncs::getvalue)) {
    noteMissing("NPP_GetValue");
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  Call call;
  return plugin_.functions().getvalue(&npp_, variable, answer);
}

NPError Instance::setValue(NPNVariable variable, void* value) {
  if (!alive_) return NPERR_INVALID_INSTANCE_ERROR;
  if (!plugin_.offers(&NPPluginFuncs::setvalue)) {
    noteMissing("NPP_SetValue");
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  Call call;
  return plugin_.functions().setvalue(&npp_, variable, value);
}

ScriptObject Instance::scriptableObject(NPError* error) {
  NPObject* object = nullptr;
  NPError result = getValue(NPPVpluginScriptableNPObject, &object);
  if (error) *error = result;
  // Success with a null object gives an empty ScriptObject while *error still reads
  // NPERR_NO_ERROR.
  if (result != NPERR_NO_ERROR || object == nullptr) return ScriptObject();
  // Only objects the tracker knows are wrapped; any other pointer is reported and dropped.
  if (!Browser::get().objects().isLive(object)) {
    Browser::get().addProblem("NPP_GetValue handed out an object the host did not create");
    return ScriptObject();
  }
  return ScriptObject(object);
}

NPError Instance::newStream(NPStream& stream, const char* type, bool seekable, uint16_t* stype) {
  if (!alive_) return NPERR_INVALID_INSTANCE_ERROR;
  if (!plugin_.offers(&NPPluginFuncs::newstream)) {
    noteMissing("NPP_NewStream");
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  std::unique_ptr<char[]> mime = cString(type ? std::optional<std::string>(type) : std::nullopt);
  Call call;
  return plugin_.functions().newstream(&npp_, mime.get(), &stream, seekable ? 1 : 0, stype);
}

int32_t Instance::writeReady(NPStream& stream) {
  // 0 answers both a dead instance and a missing NPP_WriteReady.
  if (!alive_ || !plugin_.offers(&NPPluginFuncs::writeready)) return 0;
  Call call;
  return plugin_.functions().writeready(&npp_, &stream);
}

int32_t Instance::write(NPStream& stream, int32_t offset, std::span<const uint8_t> bytes) {
  // -1 for a dead instance, a missing NPP_Write, or more bytes than an int32_t length can carry.
  if (!alive_ || !plugin_.offers(&NPPluginFuncs::write) || bytes.size() > INT32_MAX) return -1;
  // The plug-in receives a fresh copy, so whatever it does to the buffer leaves the caller's bytes
  // untouched.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  Call call;
  return plugin_.functions().write(&npp_, &stream, offset, static_cast<int32_t>(bytes.size()), copy.get());
}

NPError Instance::destroyStream(NPStream& stream, NPReason reason) {
  if (!alive_) return NPERR_INVALID_INSTANCE_ERROR;
  if (!plugin_.offers(&NPPluginFuncs::destroystream)) {
    noteMissing("NPP_DestroyStream");
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  Call call;
  return plugin_.functions().destroystream(&npp_, &stream, reason);
}

void Instance::streamAsFile(NPStream& stream, const char* fileName) {
  // Entry points without a result are skipped without a problem when the instance is dead or the
  // function is not offered.
  if (!alive_ || !plugin_.offers(&NPPluginFuncs::asfile)) return;
  Call call;
  plugin_.functions().asfile(&npp_, &stream, fileName);
}

void Instance::print(NPPrint* platformPrint) {
  if (!alive_ || !plugin_.offers(&NPPluginFuncs::print)) return;
  Call call;
  plugin_.functions().print(&npp_, platformPrint);
}

void Instance::urlNotify(const char* url, NPReason reason, void* notifyData) {
  if (!alive_ || !plugin_.offers(&NPPluginFuncs::urlnotify)) return;
  Call call;
  plugin_.functions().urlnotify(&npp_, url, reason, notifyData);
}

int16_t Instance::handleEvent(NPCocoaEvent& event) {
  // 0 is also the answer when nothing was sent.
  if (!alive_ || !plugin_.offers(&NPPluginFuncs::event)) return 0;
  Call call;
  return plugin_.functions().event(&npp_, &event);
}

int16_t Instance::sendKey(NPCocoaEventType type, const Key& key) {
  NSStringPtr characters;
  NSStringPtr ignoring;
  if (key.characters) {
    characters.reset(ns_string::createFromUTF8(key.characters->view()));
    // If a string cannot be made, no event is sent and 0 is returned; the deleters destroy any
    // string already made.
    if (!characters) return 0;
  }
  if (key.charactersIgnoringModifiers) {
    ignoring.reset(ns_string::createFromUTF8(key.charactersIgnoringModifiers->view()));
    if (!ignoring) return 0;
  }
  // The strings are destroyed when this returns, so the plug-in cannot use them after handleEvent;
  // isARepeat stays false.
  NPCocoaEvent event = makeKeyEvent(type, key.keyCode, characters.get(), ignoring.get(), key.modifierFlags);
  return handleEvent(event);
}

int16_t Instance::keyDown(const Key& key) { return sendKey(NPCocoaEventKeyDown, key); }
int16_t Instance::keyUp(const Key& key) { return sendKey(NPCocoaEventKeyUp, key); }

int16_t Instance::press(const Key& key) {
  // The answer is the key-down's; the key-up's is dropped.
  int16_t answer = keyDown(key);
  keyUp(key);
  return answer;
}

void Instance::typeText(std::string_view utf8) {
  // One press per piece as splitCharacters divides the text, each with the key keyForCharacter
  // gives.
  for (std::string_view character : splitCharacters(utf8)) press(keyForCharacter(character));
}

int16_t Instance::focus(bool hasFocus) {
  NPCocoaEvent event = makeFocusEvent(hasFocus);
  return handleEvent(event);
}

int16_t Instance::mouseDown(double x, double y, int32_t buttonNumber, int32_t clickCount) {
  NPCocoaEvent event = makeMouseEvent(NPCocoaEventMouseDown, x, y, buttonNumber, clickCount);
  return handleEvent(event);
}

int16_t Instance::mouseUp(double x, double y, int32_t buttonNumber, int32_t clickCount) {
  NPCocoaEvent event = makeMouseEvent(NPCocoaEventMouseUp, x, y, buttonNumber, clickCount);
  return handleEvent(event);
}

int16_t Instance::mouseDragged(double x, double y, int32_t buttonNumber) {
  NPCocoaEvent event = makeMouseEvent(NPCocoaEventMouseDragged, x, y, buttonNumber, 1);
  return handleEvent(event);
}

int16_t Instance::sendDraw(CGContextRef context, double x, double y, double width, double height) {
  NPCocoaEvent event = makeDrawEvent(context, x, y, width, height);
  int16_t answer = handleEvent(event);
  // Recorded even when no event reached the plug-in, with answer 0.
  draws_.push_back({x, y, width, height, context, answer});
  return answer;
}

int16_t Instance::draw(CGContextRef context) {
  // A full draw covers any pending area, so it is dropped rather than delivered again later.
  pending_.reset();
  return sendDraw(context, 0, 0, window_.width, window_.height);
}

void Instance::queueInvalidation(const NPRect& rect) {
  if (!alive_) {
    Browser::get().addProblem("NPN_InvalidateRect for an instance that is not alive");
    return;
  }
  invalidations_.push_back(rect);
  // The first rectangle becomes the pending area and later ones grow it to the bounding box: {top
  // 0, left 0, bottom 10, right 10} and {5, 20, 15, 30} give {0, 0, 15, 30}, while invalidations_
  // keeps each one.
  if (!pending_) {
    pending_ = rect;
    return;
  }
  pending_->top = std::min(pending_->top, rect.top);
  pending_->left = std::min(pending_->left, rect.left);
  pending_->bottom = std::max(pending_->bottom, rect.bottom);
  pending_->right = std::max(pending_->right, rect.right);
}

// A draw goes out only for a live instance with a window, automatic drawing on, and an area
// pending.
bool Instance::hasPendingDraw() const { return alive_ && windowSet_ && autoDraw_ && pending_.has_value(); }

void Instance::deliverPendingDraw() {
  if (!hasPendingDraw()) return;
  const NPRect r = *pending_;
  // Cleared before sending, so an invalidation raised during the draw starts a new pending area.
  pending_.reset();
  // Without a drawingContext_ callback the event carries a null context.
  CGContextRef context = drawingContext_ ? drawingContext_(*this) : nullptr;
  // Edges become origin and size, and an inverted rectangle gives zero: left 10 with right 4 makes
  // width 0.
  sendDraw(context, r.left, r.top, r.right > r.left ? r.right - r.left : 0, r.bottom > r.top ? r.bottom - r.top : 0);
}

void Instance::clearRecords() {
  // The pending area, the window and aliveness are left as they are.
  invalidations_.clear();
  forceRedraws_ = 0;
  draws_.clear();
}

NPError Instance::destroy() {
  if (!alive_) return NPERR_NO_ERROR;
  NPError result = NPERR_NO_ERROR;
  if (plugin_.offers(&NPPluginFuncs::destroy)) {
    Call call;
    NPSavedData* saved = nullptr;
    result = plugin_.functions().destroy(&npp_, &saved);
    alive_ = false;  // before the call ends: no drawing after NPP_Destroy
    if (saved != nullptr) {
      // Saved data comes in host memory; this host keeps none of it.
      Browser::get().memory().release(saved->buf);
      Browser::get().memory().release(saved);
    }
  } else {
    noteMissing("NPP_Destroy");
  }
  // Also covers a plug-in without NPP_Destroy, which is reported but still ends the instance.
  alive_ = false;
  pending_.reset();
  // The page is closed after the PluginCall scope has ended, and pending_ is already empty, so
  // nothing draws for this instance after NPP_Destroy.
  Browser::get().closePage(&npp_);
  return result;
}

}  // namespace veilhost
