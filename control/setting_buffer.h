// The owned byte buffer behind the scriptable object's text settings that
// are kept as C strings (input1, and the bytes of input2 and input3).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace veilfield {

// An owned byte buffer holding a value and a terminating zero byte. It is set
// when it holds at least one byte; an empty value leaves it unset.
struct SettingBuffer {
  std::unique_ptr<char[]> bytes;
  uint32_t length = 0;

  bool isSet() const { return bytes != nullptr && length != 0; }
  std::string_view view() const { return isSet() ? std::string_view(bytes.get(), length) : std::string_view(); }
  // Releases the held value, then stores a copy of `value` when it is not empty.
  // The copy is zero-filled and holds the bytes of `value` up to its first zero
  // byte, while `length` keeps the full count. Returns false when out of memory
  // (the buffer is then unset).
  bool assign(std::string_view value);
  void release() {
    bytes.reset();
    length = 0;
  }
};

}  // namespace veilfield
