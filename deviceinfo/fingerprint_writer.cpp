/*
 * Serializes a JSON value by its own recursive walk instead of the library's writer, so the byte
 * form stays fixed. writeValue dispatches on the value's type and appends to one growing string,
 * writeQuoted handles every string and member name, and writeFingerprint adds the closing line
 * break. Only numbers go through the library's valueToString.
 */
#include "deviceinfo/fingerprint_writer.h"

#include <json/writer.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace deviceinfo {

namespace {

void writeQuoted(std::string& out, std::string_view text) {
  // Everything from the first zero byte on is dropped, so a text "ab", zero, "cd" writes as "ab".
  text = text.substr(0, text.find('\0'));
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void writeValue(std::string& out, const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue:
      out += "null";
      break;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      value.getString(&begin, &end);
      // A null begin is written as the empty text "".
      writeQuoted(out, begin ? std::string_view(begin, static_cast<std::size_t>(end - begin)) : std::string_view());
      break;
    }
    case Json::arrayValue:
      out += '[';
      for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
        if (i > 0) out += ',';
        writeValue(out, value[i]);
      }
      out += ']';
      break;
    case Json::objectValue: {
      std::vector<std::string> names = value.getMemberNames();
      std::sort(names.begin(), names.end());  // byte order: upper case before lower case
      out += '{';
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ',';
        writeQuoted(out, names[i]);
        out += ':';
        writeValue(out, value[names[i]]);
      }
      out += '}';
      break;
    }
    case Json::booleanValue:
      out += value.asBool() ? "true" : "false";
      break;
    case Json::intValue:
      out += Json::valueToString(value.asLargestInt());
      break;
    case Json::uintValue:
      out += Json::valueToString(value.asLargestUInt());
      break;
    case Json::realValue:
      out += Json::valueToString(value.asDouble());
      break;
  }
}

}  // namespace

std::string writeFingerprint(const Json::Value& value) {
  std::string out;
  writeValue(out, value);
  out += '\n';
  return out;
}

}  // namespace deviceinfo
