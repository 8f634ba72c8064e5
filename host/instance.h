// One plug-in instance, as a browser keeps one per embedding element: made by
// NPP_New with the element's parameters, then given its window, its events,
// stream calls and value requests, and finally destroyed with NPP_Destroy.
//
// Invalidations the plug-in asks for are collected while a call into the
// plug-in runs; when the outermost call returns, they are delivered as one
// DrawRect event over their union, with the context that the drawing-context
// provider supplies (null when there is none).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/keyboard.h"
#include "host/script_object.h"
#include "npapi/npfunctions.h"

namespace veilhost {

class Plugin;

// One embed parameter. nullopt passes a null pointer for the name or value.
struct EmbedParam {
  std::optional<std::string> name;
  std::optional<std::string> value;
};

struct InstanceOptions {
  std::string mimeType = "application/x-veilfield";
  uint16_t mode = NP_EMBED;
  std::vector<EmbedParam> params;
};

struct DrawRecord {
  double x, y, width, height;
  CGContextRef context;
  int16_t answer;
};

class Instance {
 public:
  ~Instance();  // destroys the instance when it is still alive
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // What NPP_New answered (NPERR_INVALID_FUNCTABLE_ERROR when the plug-in
  // offers no NPP_New, NPERR_INVALID_PARAM for more than 32767 parameters).
  NPError newResult() const { return newResult_; }
  // Made successfully and not destroyed yet. Only a live instance gets calls.
  bool alive() const { return alive_; }
  NPP npp() { return &npp_; }
  Plugin& plugin() { return plugin_; }

  // The models the plug-in chose with NPN_SetValue (the last value for this
  // instance), or nullopt when it set none.
  std::optional<intptr_t> drawingModel() const;
  std::optional<intptr_t> eventModel() const;

  // NPP_SetWindow. The second form gives a window at (0, 0) of the size, its
  // clip rectangle the whole area (cut to 16 bits), type drawable, no handle.
  NPError setWindow(const NPWindow& window);
  NPError setWindow(uint32_t width, uint32_t height);
  const NPWindow& window() const { return window_; }
  bool hasWindow() const { return windowSet_; }

  NPError getValue(NPPVariable variable, void* answer);
  NPError setValue(NPNVariable variable, void* value);
  // The instance's scriptable object (NPP_GetValue, variable 15), holding the
  // reference the plug-in handed over; empty when there is none. *error gets
  // the NPError when asked for.
  ScriptObject scriptableObject(NPError* error = nullptr);

  // Stream calls. `write` passes a copy of `bytes` in a buffer of exactly
  // their length.
  NPError newStream(NPStream& stream, const char* type, bool seekable, uint16_t* stype);
  int32_t writeReady(NPStream& stream);
  int32_t write(NPStream& stream, int32_t offset, std::span<const uint8_t> bytes);
  NPError destroyStream(NPStream& stream, NPReason reason);
  void streamAsFile(NPStream& stream, const char* fileName);
  void print(NPPrint* platformPrint);
  void urlNotify(const char* url, NPReason reason, void* notifyData);

  // NPP_HandleEvent; 0 when the instance is not alive or offers no handler.
  int16_t handleEvent(NPCocoaEvent& event);
  int16_t keyDown(const Key& key);
  int16_t keyUp(const Key& key);
  // Key down then key up; returns the key-down answer.
  int16_t press(const Key& key);
  // Presses the key of each character of `utf8` in turn.
  void typeText(std::string_view utf8);
  int16_t focus(bool hasFocus);
  int16_t mouseDown(double x, double y, int32_t buttonNumber = 0, int32_t clickCount = 1);
  int16_t mouseUp(double x, double y, int32_t buttonNumber = 0, int32_t clickCount = 1);
  int16_t mouseDragged(double x, double y, int32_t buttonNumber = 0);
  // A DrawRect over the whole window now, into `context`; it covers every
  // pending invalidation.
  int16_t draw(CGContextRef context);

  // Supplies the context of delivered DrawRect events.
  void setDrawingContextProvider(std::function<CGContextRef(Instance&)> provider) {
    drawingContext_ = std::move(provider);
  }
  // With auto-draw off, invalidations are only recorded.
  void setAutoDraw(bool on) { autoDraw_ = on; }

  const std::vector<NPRect>& invalidations() const { return invalidations_; }
  int forceRedrawCount() const { return forceRedraws_; }
  const std::vector<DrawRecord>& draws() const { return draws_; }
  void clearRecords();

  // NPP_Destroy, then the host drops the page side (window object, timers
  // left armed). Answers NPERR_NO_ERROR for an instance that is not alive.
  NPError destroy();

  // Used by the host functions and the Browser.
  void queueInvalidation(const NPRect& rect);
  void noteForceRedraw() { ++forceRedraws_; }
  bool hasPendingDraw() const;
  void deliverPendingDraw();

 private:
  friend class Plugin;
  explicit Instance(Plugin& plugin);
  void create(const InstanceOptions& options);
  int16_t sendKey(NPCocoaEventType type, const Key& key);
  int16_t sendDraw(CGContextRef context, double x, double y, double width, double height);
  std::optional<intptr_t> lastSetValue(NPPVariable variable) const;
  void noteMissing(const char* entryPoint);

  Plugin& plugin_;
  NPP_t npp_{};
  bool alive_ = false;
  NPError newResult_ = NPERR_GENERIC_ERROR;
  NPWindow window_{};
  bool windowSet_ = false;

  std::vector<NPRect> invalidations_;
  std::optional<NPRect> pending_;
  int forceRedraws_ = 0;
  std::vector<DrawRecord> draws_;
  bool autoDraw_ = true;
  std::function<CGContextRef(Instance&)> drawingContext_;
};

}  // namespace veilhost
