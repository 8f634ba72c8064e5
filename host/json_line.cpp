#include "host/json_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/utf8.h"

namespace veilhost {

namespace {

void appendEscapedByte(std::string& out, unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", byte);
  out += text;
}

std::string number(double d) {
  // JSON has no literal for infinity or NaN, so both become null instead of invalid output.
  if (!std::isfinite(d)) return "null";
  char text[32];
  // to_chars without a format gives the shortest text that reads back as the same double, so 0.1
  // prints as 0.1; any conversion failure falls back to null.
  auto [end, ec] = std::to_chars(text, text + sizeof text, d);
  return ec == std::errc() ? std::string(text, end) : "null";
}

// An unset model prints as null, so the new line always carries both keys.
std::string optionalNumber(std::optional<intptr_t> n) { return n ? std::to_string(*n) : "null"; }

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string jsonString(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    // Quote and backslash are the only printable ASCII characters that need escaping inside a JSON
    // string.
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
      bytes.remove_prefix(1);
    } else if (b < 0x20 || b == 0x7F) {
      appendEscapedByte(out, b);
      bytes.remove_prefix(1);
    } else if (std::size_t n = utf8SequenceLength(bytes); n != 0) {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    } else {
      appendEscapedByte(out, b);
      bytes.remove_prefix(1);
    }
  }
  return out + "\"";
}

std::string jsonResult(const CallResult& result) {
  // hasResult false means the plug-in never wrote the slot, which is not the same as a void
  // result.
  if (!result.hasResult) return "null";
  const Value& v = result.result;
  switch (v.type()) {
    case Value::Type::Void: return R"({"type":"void","value":null})";
    case Value::Type::Null: return R"({"type":"null","value":null})";
    case Value::Type::Bool: return std::string(R"({"type":"bool","value":)") + boolText(v.boolValue()) + "}";
    case Value::Type::Int32: return R"({"type":"int32","value":)" + std::to_string(v.intValue()) + "}";
    case Value::Type::Double: return R"({"type":"double","value":)" + number(v.doubleValue()) + "}";
    case Value::Type::String: return R"({"type":"string","value":)" + jsonString(v.stringValue()) + "}";
    // Objects have no printable value, so only their type is reported.
    case Value::Type::Object: return R"({"type":"object","value":null})";
  }
  // Reached when the type matches none of the cases above.
  return "null";
}

std::string jsonNewLine(NPError error, std::optional<intptr_t> drawingModel, std::optional<intptr_t> eventModel) {
  return R"({"new":)" + std::to_string(error) + R"(,"drawingModel":)" + optionalNumber(drawingModel) +
         R"(,"eventModel":)" + optionalNumber(eventModel) + "}";
}

// answered and result are reported separately because finish fills them independently: a call can
// answer true and write nothing, or write a value and answer false.
std::string jsonCallLine(std::string_view method, const CallResult& result) {
  return R"({"call":)" + jsonString(method) + R"(,"answered":)" + boolText(result.answered) +
         R"(,"result":)" + jsonResult(result) + "}";
}

std::string jsonGetLine(std::string_view property, const CallResult& result) {
  return R"({"get":)" + jsonString(property) + R"(,"answered":)" + boolText(result.answered) +
         R"(,"result":)" + jsonResult(result) + "}";
}

std::string jsonSetLine(std::string_view property, bool answered) {
  return R"({"set":)" + jsonString(property) + R"(,"answered":)" + boolText(answered) + "}";
}

std::string jsonEvaluateLine(std::string_view script) { return R"({"evaluate":)" + jsonString(script) + "}"; }

std::string jsonSnapshotLine(std::string_view file, bool answered) {
  return R"({"snapshot":)" + jsonString(file) + R"(,"answered":)" + boolText(answered) + "}";
}

}  // namespace veilhost
