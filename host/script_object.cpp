/*
 * Wraps one NPObject reference for the page side and forwards method and property requests to the
 * object's class operations. Each request first looks up the operation through operation, which
 * refuses objects the tracker no longer counts as live. Names become identifiers through the
 * Browser's table, arguments become NPVariants through VariantArgs, and the call runs inside a
 * Browser::PluginCall. finish turns the plug-in's result variant into a Value and releases it, and
 * the wrapper drops its own reference in release.
 */
#include "host/script_object.h"

#include "host/browser.h"
#include "host/variant_bridge.h"

namespace veilhost {

namespace {

NPIdentifier idFor(std::string_view name) { return Browser::get().identifiers().forName(name); }

// Reads and releases what the plug-in left in a result slot.
CallResult finish(bool answered, NPVariant& slot) {
  CallResult r;
  r.answered = answered;
  // The slot was marked before the call, so an untouched slot means the plug-in wrote nothing and
  // there is nothing to read or release.
  if (isUntouched(slot)) return r;
  Browser& browser = Browser::get();
  // readVariant's complaints go to a local log first, so each one joins the Browser's log with the
  // prefix "result ".
  ProblemLog scratch;
  r.hasResult = true;
  r.result = readVariant(slot, browser.memory(), scratch);
  for (const std::string& p : scratch.all()) browser.addProblem("result " + p);
  // Released only after reading, because the caller owns the variant the plug-in returned.
  browser.releaseVariant(slot);
  return r;
}

}  // namespace

ScriptObject& ScriptObject::operator=(ScriptObject&& other) noexcept {
  // Self-assignment is skipped, since release would otherwise drop the very reference being kept.
  if (this != &other) {
    release();
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

void ScriptObject::release() {
  if (object_ == nullptr) return;
  NPObject* object = object_;
  // Cleared before the release, so the wrapper never holds a pointer to a deallocated object.
  object_ = nullptr;
  // Deallocation runs plug-in code, so it counts as a call into the plug-in.
  Browser::PluginCall call;
  Browser::get().objects().release(object);
}

template <typename F>
F ScriptObject::operation(F NPClass::*member) const {
  if (object_ == nullptr) return nullptr;
  // A stale pointer is reported and treated as having no operation, so every caller returns its
  // empty answer instead of following it.
  if (!Browser::get().objects().isLive(object_)) {
    Browser::get().addProblem("the page used an object that is no longer live");
    return nullptr;
  }
  const NPClass* c = object_->_class;
  // A class without the operation gives null; for example, a class with no hasMethod makes
  // hasMethod answer false without a plug-in call.
  return c == nullptr ? nullptr : c->*member;
}

bool ScriptObject::hasMethod(std::string_view name) const {
  auto op = operation(&NPClass::hasMethod);
  if (op == nullptr) return false;
  // The identifier is looked up before the PluginCall scope opens, so only the plug-in's own
  // operation runs inside it.
  NPIdentifier id = idFor(name);
  Browser::PluginCall call;
  return op(object_, id);
}

bool ScriptObject::hasProperty(std::string_view name) const {
  auto op = operation(&NPClass::hasProperty);
  if (op == nullptr) return false;
  NPIdentifier id = idFor(name);
  Browser::PluginCall call;
  return op(object_, id);
}

CallResult ScriptObject::invoke(std::string_view method, const std::vector<Value>& args) const {
  return invoke(idFor(method), args);
}

CallResult ScriptObject::invoke(NPIdentifier method, const std::vector<Value>& args) const {
  auto op = operation(&NPClass::invoke);
  // A default CallResult is returned without calling the plug-in.
  if (op == nullptr) return {};
  VariantArgs variants(args);
  NPVariant slot;
  // The mark lets finish tell a result the plug-in wrote from no result at all.
  markUntouched(slot);
  bool answered = false;
  {
    Browser::PluginCall call;
    answered = op(object_, method, variants.data(), variants.count(), &slot);
  }
  return finish(answered, slot);
}

CallResult ScriptObject::getProperty(std::string_view name) const { return getProperty(idFor(name)); }

CallResult ScriptObject::getProperty(NPIdentifier name) const {
  auto op = operation(&NPClass::getProperty);
  if (op == nullptr) return {};
  NPVariant slot;
  markUntouched(slot);
  bool answered = false;
  {
    Browser::PluginCall call;
    answered = op(object_, name, &slot);
  }
  return finish(answered, slot);
}

bool ScriptObject::setProperty(std::string_view name, const Value& value) const {
  return setProperty(idFor(name), value);
}

bool ScriptObject::setProperty(NPIdentifier name, const Value& value) const {
  auto op = operation(&NPClass::setProperty);
  if (op == nullptr) return false;
  // The value is converted as a one-element argument list, and data() points at that single
  // variant.
  VariantArgs variants({value});
  Browser::PluginCall call;
  return op(object_, name, variants.data());
}

}  // namespace veilhost
