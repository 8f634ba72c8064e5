// Keys as the platform reports them: virtual key codes of the US keyboard
// layout with the characters a key event carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "carbon/virtual_key_codes.h"
#include "foundation/text_wipe.h"

namespace veilhost {

namespace keycode {
inline constexpr uint16_t kA = kVK_ANSI_A;
inline constexpr uint16_t kReturn = kVK_Return;
inline constexpr uint16_t kTab = kVK_Tab;
inline constexpr uint16_t kSpace = kVK_Space;
inline constexpr uint16_t kDelete = kVK_Delete;  // the backward-deleting key
inline constexpr uint16_t kEscape = kVK_Escape;
inline constexpr uint16_t kForwardDelete = kVK_ForwardDelete;
inline constexpr uint16_t kLeftArrow = kVK_LeftArrow;
inline constexpr uint16_t kRightArrow = kVK_RightArrow;
inline constexpr uint16_t kDownArrow = kVK_DownArrow;
inline constexpr uint16_t kUpArrow = kVK_UpArrow;
}  // namespace keycode

struct Key {
  uint16_t keyCode = 0;
  // UTF-8 texts of the event's two strings; nullopt sends a null string.
  // They are what the user types, so they wipe themselves.
  std::optional<ns_string::WipedString> characters;
  std::optional<ns_string::WipedString> charactersIgnoringModifiers;
  uint32_t modifierFlags = 0;
};

// The keys veilhost's --key knows: tab, return, escape, backspace (the
// Delete key, U+007F), delete (forward delete, U+F728), left (U+F702),
// right (U+F703), up (U+F700), down (U+F701). nullopt for any other name.
std::optional<Key> namedKey(std::string_view name);
const std::vector<std::string_view>& keyNames();

// The key that types one character (UTF-8) on a US keyboard: its key code,
// Shift for upper-case letters and shifted symbols, and the character as both
// strings. Tab, line feed / carriage return, Escape and U+007F give their keys;
// characters the layout has no key for are sent on key code 0.
Key keyForCharacter(std::string_view character);

// Splits UTF-8 text into characters, as views into `utf8` (typed text is not
// copied); each byte that does not start a valid sequence becomes an entry of
// its own.
std::vector<std::string_view> splitCharacters(std::string_view utf8);

}  // namespace veilhost
