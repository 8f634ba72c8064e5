/*
 * Converts between host Value objects and NPVariant structs. VariantArgs builds host-owned
 * arguments for a call. readVariant turns whatever the plug-in wrote back into a Value, checking
 * string lengths against the memory tracker's blocks. writeOwnedVariant fills a variant that the
 * plug-in will own. markUntouched and isUntouched let a caller prepare a result slot and later
 * tell whether the plug-in wrote to it.
 */
#include "host/variant_bridge.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace veilhost {

namespace {

constexpr unsigned char kMarkerByte = 0xA5;

}  // namespace

VariantArgs::VariantArgs(const std::vector<Value>& values) {
  // Sized up front so the references taken below stay valid. Each buffer is a separate heap array,
  // so when buffers_ grows it moves only the owning pointers, never the characters the variants
  // point at.
  variants_.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    NPVariant& out = variants_[i];
    std::memset(&out, 0, sizeof out);
    // Relies on Value::Type listing the types in the same order as NPVariantType.
    out.type = static_cast<NPVariantType>(v.type());
    switch (v.type()) {
      case Value::Type::Void:
      case Value::Type::Null: break;
      case Value::Type::Bool: out.value.boolValue = v.boolValue(); break;
      case Value::Type::Int32: out.value.intValue = v.intValue(); break;
      case Value::Type::Double: out.value.doubleValue = v.doubleValue(); break;
      case Value::Type::String: {
        const std::string& s = v.stringValue();
        auto& buffer = buffers_.emplace_back(new char[s.size()]);
        if (!s.empty()) std::memcpy(buffer.get(), s.data(), s.size());
        out.value.stringValue.UTF8Characters = buffer.get();
        out.value.stringValue.UTF8Length = static_cast<uint32_t>(s.size());
        break;
      }
      case Value::Type::Object: out.value.objectValue = v.objectValue(); break;
    }
  }
}

int rawTypeOf(const NPVariant& variant) {
  int type = 0;
  static_assert(sizeof variant.type == sizeof type);
  // Copies the bytes rather than loading the enumeration field, so any number the plug-in stored
  // comes through unchanged and reaches the unknown-type case below.
  std::memcpy(&type, &variant.type, sizeof type);
  return type;
}

Value readVariant(const NPVariant& variant, const MemoryTracker& memory, ProblemLog& problems) {
  const int type = rawTypeOf(variant);
  switch (type) {
    case NPVariantType_Void: return Value();
    case NPVariantType_Null: return Value::null();
    case NPVariantType_Bool: {
      // Read the byte rather than the bool, which a plug-in may have left
      // holding something other than 0 or 1.
      unsigned char byte = 0;
      std::memcpy(&byte, &variant.value.boolValue, 1);
      return Value::boolean(byte != 0);
    }
    case NPVariantType_Int32: return Value::int32(variant.value.intValue);
    case NPVariantType_Double: return Value::number(variant.value.doubleValue);
    case NPVariantType_String: {
      const NPString& s = variant.value.stringValue;
      if (s.UTF8Characters == nullptr) {
        if (s.UTF8Length != 0) problems.add("string variant with no characters and length " +
                                            std::to_string(s.UTF8Length));
        return Value::string("");
      }
      std::size_t length = s.UTF8Length;
      // A tracked block caps the read: a length of 10 in a 4-byte block logs a problem and reads 4
      // bytes. An untracked pointer is logged but read for its full stated length.
      if (auto block = memory.sizeOf(s.UTF8Characters)) {
        if (length > *block) {
          problems.add("string variant of length " + std::to_string(length) + " in a block of " +
                       std::to_string(*block) + " bytes");
          length = *block;
        }
      } else {
        problems.add("string variant whose characters were not allocated with NPN_MemAlloc");
      }
      return Value::string(std::string_view(s.UTF8Characters, length));
    }
    case NPVariantType_Object: return Value::object(variant.value.objectValue);
  }
  problems.add("variant of unknown type " + std::to_string(type));
  return Value();
}

bool writeOwnedVariant(const Value& value, NPVariant& variant, MemoryTracker& memory) {
  std::memset(&variant, 0, sizeof variant);
  variant.type = NPVariantType_Void;
  switch (value.type()) {
    case Value::Type::Void: return true;
    case Value::Type::Null: variant.type = NPVariantType_Null; return true;
    case Value::Type::Bool: variant.type = NPVariantType_Bool; variant.value.boolValue = value.boolValue(); return true;
    case Value::Type::Int32: variant.type = NPVariantType_Int32; variant.value.intValue = value.intValue(); return true;
    case Value::Type::Double:
      variant.type = NPVariantType_Double;
      variant.value.doubleValue = value.doubleValue();
      return true;
    case Value::Type::String: {
      const std::string& s = value.stringValue();
      // One extra byte holds a terminating NUL that UTF8Length leaves out, so "ab" takes a 3-byte
      // block with length 2.
      auto* block = static_cast<char*>(memory.allocate(static_cast<uint32_t>(s.size() + 1)));
      if (block == nullptr) return false;
      if (!s.empty()) std::memcpy(block, s.data(), s.size());
      block[s.size()] = '\0';
      variant.type = NPVariantType_String;
      variant.value.stringValue.UTF8Characters = block;
      variant.value.stringValue.UTF8Length = static_cast<uint32_t>(s.size());
      return true;
    }
    case Value::Type::Object:
      // The caller takes the reference that goes with it.
      variant.type = NPVariantType_Object;
      variant.value.objectValue = value.objectValue();
      return true;
  }
  // Reached only for a type outside the enumeration; the variant is left Void.
  return false;
}

// Both are filled in place, never copied, so that padding bytes hold the
// marker too.
void markUntouched(NPVariant& variant) {
  std::memset(&variant, kMarkerByte, sizeof variant);
  // The type is set after the fill, so the slot reads as a Void variant while every other byte,
  // value and padding alike, holds the marker.
  variant.type = NPVariantType_Void;
}

bool isUntouched(const NPVariant& variant) {
  NPVariant marker;
  markUntouched(marker);
  // Any byte the plug-in changed makes the comparison fail, even one in padding or in the value
  // with the type left Void.
  return std::memcmp(&marker, &variant, sizeof variant) == 0;
}

}  // namespace veilhost
