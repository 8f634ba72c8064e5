// Keys as the platform reports them: virtual key codes of the US keyboard
// layout with the characters a key event carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilhost {

namespace keycode {
inline constexpr uint16_t kA = 0;
inline constexpr uint16_t kReturn = 36;
inline constexpr uint16_t kTab = 48;
inline constexpr uint16_t kSpace = 49;
inline constexpr uint16_t kDelete = 51;  // the backward-deleting key
inline constexpr uint16_t kEscape = 53;
inline constexpr uint16_t kForwardDelete = 117;
inline constexpr uint16_t kLeftArrow = 123;
inline constexpr uint16_t kRightArrow = 124;
inline constexpr uint16_t kDownArrow = 125;
inline constexpr uint16_t kUpArrow = 126;
}  // namespace keycode

struct Key {
  uint16_t keyCode = 0;
  // UTF-8 texts of the event's two strings; nullopt sends a null string.
  std::optional<std::string> characters;
  std::optional<std::string> charactersIgnoringModifiers;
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

// Splits UTF-8 text into characters; each byte that does not start a valid
// sequence becomes an entry of its own.
std::vector<std::string> splitCharacters(std::string_view utf8);

}  // namespace veilhost
