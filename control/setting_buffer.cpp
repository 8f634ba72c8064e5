/*
 * Replaces a setting's bytes with a fresh zero-filled copy, releasing the old value first, so an
 * allocation failure leaves the buffer unset rather than stale.
 */
#include "control/setting_buffer.h"

#include <cstring>
#include <new>

namespace veilfield {

bool SettingBuffer::assign(std::string_view value) {
  release();
  if (value.empty()) return true;
  // The trailing "()" zero-fills the block, so bytes after an embedded zero stay zero.
  std::unique_ptr<char[]> copy(new (std::nothrow) char[value.size() + 1]());
  if (!copy) return false;
  std::size_t upToZero = value.find('\0');
  std::memcpy(copy.get(), value.data(), upToZero == std::string_view::npos ? value.size() : upToZero);
  bytes = std::move(copy);
  length = static_cast<uint32_t>(value.size());
  return true;
}

}  // namespace veilfield
