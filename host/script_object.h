// The page's handle on a plug-in object: it holds one reference and calls the
// object's class operations as page script would (has-method, invoke,
// has-property, get-property, set-property), converting values both ways and
// releasing results as a browser does.
#pragma once

#include <string_view>
#include <vector>

#include "host/value.h"
#include "npapi/npruntime.h"

namespace veilhost {

class ScriptObject {
 public:
  ScriptObject() = default;
  // Takes over one reference to `object` (which may be null).
  explicit ScriptObject(NPObject* object) : object_(object) {}
  ScriptObject(ScriptObject&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  ScriptObject& operator=(ScriptObject&& other) noexcept;
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;
  ~ScriptObject() { release(); }

  explicit operator bool() const { return object_ != nullptr; }
  NPObject* get() const { return object_; }
  // Gives up the reference now (NPN_ReleaseObject semantics).
  void release();

  // Each call answers false when there is no object, it is no longer live,
  // or its class lacks the operation. Names become host identifiers.
  bool hasMethod(std::string_view name) const;
  // Arguments are passed with every string in a buffer of exactly its length.
  // The result slot starts as a marked Void; CallResult says whether the
  // plug-in wrote it, and what it held (the host then releases it).
  CallResult invoke(std::string_view method, const std::vector<Value>& args = {}) const;
  bool hasProperty(std::string_view name) const;
  CallResult getProperty(std::string_view name) const;
  bool setProperty(std::string_view name, const Value& value) const;

  // The same, with an identifier the caller chose (e.g. an integer one).
  CallResult invoke(NPIdentifier method, const std::vector<Value>& args) const;
  CallResult getProperty(NPIdentifier name) const;
  bool setProperty(NPIdentifier name, const Value& value) const;

 private:
  // The class operation to call: null when there is no object, it is no
  // longer live, or its class lacks the operation.
  template <typename F>
  F operation(F NPClass::*member) const;

  NPObject* object_ = nullptr;
};

}  // namespace veilhost
