/*
 * Copies the UTF-16 units of a CoreFoundation string straight into an ICU string's buffer, without
 * any conversion.
 */
#include "deviceinfo/cf_text.h"

#include "corefoundation/cf_string.h"

namespace deviceinfo {

std::optional<icu::UnicodeString> textOfCFString(CFTypeRef value) {
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) return std::nullopt;
  auto string = static_cast<CFStringRef>(value);
  CFIndex length = CFStringGetLength(string);
  icu::UnicodeString text;
  if (length <= 0) return text;
  // The buffer is sized to the string's length in UTF-16 units, and releaseBuffer sets that
  // length. A zero length has already answered an empty text.
  char16_t* buffer = text.getBuffer(static_cast<int32_t>(length));
  if (buffer == nullptr) return std::nullopt;
  CFStringGetCharacters(string, CFRangeMake(0, length), reinterpret_cast<UniChar*>(buffer));
  text.releaseBuffer(static_cast<int32_t>(length));
  return text;
}

}  // namespace deviceinfo
