/*
 * Turns page values and call results into one-line readable text for test messages.
 */
#include "host/value.h"

#include <cstdio>

namespace veilhost {

std::string describe(const Value& value) {
  switch (value.type()) {
    case Value::Type::Void: return "void";
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return value.boolValue() ? "bool true" : "bool false";
    case Value::Type::Int32: return "int32 " + std::to_string(value.intValue());
    case Value::Type::Double: {
      char text[48];
      // %.17g prints enough digits for the text to name the exact double.
      std::snprintf(text, sizeof text, "double %.17g", value.doubleValue());
      return text;
    }
    case Value::Type::String: {
      std::string out = "string \"";
      for (unsigned char c : value.stringValue()) {
        // Printable ASCII passes through except the quote and backslash, which would make the text
        // ambiguous. Every other byte, NUL included, becomes \xHH, so a quote prints as \x22.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
          out += static_cast<char>(c);
        } else {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\x%02X", c);
          out += esc;
        }
      }
      return out + "\"";
    }
    case Value::Type::Object: {
      char text[48];
      std::snprintf(text, sizeof text, "object %p", static_cast<void*>(value.objectValue()));
      return text;
    }
  }
  // Reached only for a type index outside the enumeration.
  return "?";
}

void PrintTo(const CallResult& result, std::ostream* os) {
  *os << "{answered " << (result.answered ? "true" : "false") << ", "
      << (result.hasResult ? describe(result.result) : std::string("no result")) << "}";
}

}  // namespace veilhost
