// A page-side value: what the page passes to the plug-in's object or gets
// back from it, as an ordinary C++ value (the variant types of the plug-in
// interface, with strings held as their exact bytes).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "npapi/npruntime.h"

namespace veilhost {

class Value {
 public:
  enum class Type { Void, Null, Bool, Int32, Double, String, Object };

  Value() = default;  // Void
  static Value null() { return Value(Null{}); }
  static Value boolean(bool b) { return Value(b); }
  static Value int32(int32_t i) { return Value(i); }
  static Value number(double d) { return Value(d); }
  static Value string(std::string_view bytes) { return Value(std::string(bytes)); }
  // An object value names the object only; it holds no reference.
  static Value object(NPObject* o) { return Value(o); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool boolValue() const { return std::get<bool>(v_); }
  int32_t intValue() const { return std::get<int32_t>(v_); }
  double doubleValue() const { return std::get<double>(v_); }
  const std::string& stringValue() const { return std::get<std::string>(v_); }
  NPObject* objectValue() const { return std::get<NPObject*>(v_); }

  bool operator==(const Value& other) const = default;

 private:
  struct Null {
    bool operator==(const Null&) const = default;
  };
  using Storage = std::variant<std::monostate, Null, bool, int32_t, double, std::string, NPObject*>;
  template <typename T>
  explicit Value(T v) : v_(std::move(v)) {}

  Storage v_;
};

// A readable form, e.g. int32 5, string "ab\x00", for test messages.
std::string describe(const Value& value);
inline void PrintTo(const Value& value, std::ostream* os) { *os << describe(value); }

// The answer of one call into the plug-in's object.
struct CallResult {
  bool answered = false;   // what the operation returned
  bool hasResult = false;  // the result slot was written (false: left exactly as passed)
  Value result;            // what the slot held when written; Void otherwise
};

void PrintTo(const CallResult& result, std::ostream* os);

}  // namespace veilhost
