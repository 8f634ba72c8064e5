/*
 * Turns key names and typed characters into Key values ready for key events: a key code, the two
 * character strings and the modifier flags. Named keys come from a short table of editing and
 * arrow keys. A single character is matched first against the control characters and space, then
 * against a table of unshifted and shifted characters per key code; anything else falls back to
 * key code kA. splitCharacters cuts text into the pieces keyForCharacter expects, and every result
 * is built by keyWithText.
 */
#include "host/keyboard.h"

#include <array>

#include "host/cocoa_event.h"
#include "host/utf8.h"

namespace veilhost {

namespace {

struct NamedKey {
  std::string_view name;
  uint16_t keyCode;
  const char* characters;  // UTF-8
  uint32_t modifierFlags;
};

// Arrow keys carry both the numeric-pad and the function-key flags, while forward delete carries
// only the function-key flag.
constexpr uint32_t kArrowFlags = kNumericPadKeyMask | kFunctionKeyMask;

// Function-key characters live in the private-use area: U+F700 up, U+F701
// down, U+F702 left, U+F703 right, U+F728 forward delete.
constexpr std::array<NamedKey, 9> kNamedKeys = {{
    {"tab", keycode::kTab, "\t", 0},
    {"return", keycode::kReturn, "\r", 0},
    {"escape", keycode::kEscape, "\x1b", 0},
    {"backspace", keycode::kDelete, "\x7f", 0},
    {"delete", keycode::kForwardDelete, "\xEF\x9C\xA8", kFunctionKeyMask},
    {"left", keycode::kLeftArrow, "\xEF\x9C\x82", kArrowFlags},
    {"right", keycode::kRightArrow, "\xEF\x9C\x83", kArrowFlags},
    {"up", keycode::kUpArrow, "\xEF\x9C\x80", kArrowFlags},
    {"down", keycode::kDownArrow, "\xEF\x9C\x81", kArrowFlags},
}};

// US layout: the unshifted character of each key with its key code.
struct LayoutKey {
  // plain is typed with no modifiers, and shifted is typed with Shift on the same key code.
  char plain;
  char shifted;
  uint16_t keyCode;
};

constexpr std::array<LayoutKey, 47> kLayout = {{
    {'a', 'A', 0},   {'s', 'S', 1},   {'d', 'D', 2},   {'f', 'F', 3},    {'h', 'H', 4},   {'g', 'G', 5},
    {'z', 'Z', 6},   {'x', 'X', 7},   {'c', 'C', 8},   {'v', 'V', 9},    {'b', 'B', 11},  {'q', 'Q', 12},
    {'w', 'W', 13},  {'e', 'E', 14},  {'r', 'R', 15},  {'y', 'Y', 16},   {'t', 'T', 17},  {'1', '!', 18},
    {'2', '@', 19},  {'3', '#', 20},  {'4', '$', 21},  {'6', '^', 22},   {'5', '%', 23},  {'=', '+', 24},
    {'9', '(', 25},  {'7', '&', 26},  {'-', '_', 27},  {'8', '*', 28},   {'0', ')', 29},  {']', '}', 30},
    {'o', 'O', 31},  {'u', 'U', 32},  {'[', '{', 33},  {'i', 'I', 34},   {'p', 'P', 35},  {'l', 'L', 37},
    {'j', 'J', 38},  {'\'', '"', 39}, {'k', 'K', 40},  {';', ':', 41},   {'\\', '|', 42}, {',', '<', 43},
    {'/', '?', 44},  {'n', 'N', 45},  {'m', 'M', 46},  {'.', '>', 47},   {'`', '~', 50},
}};

// Both strings get the same text, so charactersIgnoringModifiers also holds the shifted character,
// for example 'A' rather than 'a'.
Key keyWithText(uint16_t keyCode, std::string_view text, uint32_t flags) {
  Key key;
  key.keyCode = keyCode;
  key.characters.emplace(text);
  key.charactersIgnoringModifiers.emplace(text);
  key.modifierFlags = flags;
  return key;
}

}  // namespace

std::optional<Key> namedKey(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    // Names compare exactly, so matching is case-sensitive and "Tab" gives nullopt.
    if (k.name == name) return keyWithText(k.keyCode, k.characters, k.modifierFlags);
  }
  return std::nullopt;
}

const std::vector<std::string_view>& keyNames() {
  // Built once, on the first call, in table order; later calls return the same vector.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const NamedKey& k : kNamedKeys) out.push_back(k.name);
    return out;
  }();
  return names;
}

Key keyForCharacter(std::string_view character) {
  // Only single-byte characters are looked up; multi-byte UTF-8 and the empty string go straight
  // to the fallback.
  if (character.size() == 1) {
    const char c = character[0];
    switch (c) {
      case '\t': return *namedKey("tab");
      case '\r':
      // Line feed and carriage return both press Return, which sends "\r" either way.
      case '\n': return *namedKey("return");
      case '\x1b': return *namedKey("escape");
      case '\x7f': return *namedKey("backspace");
      // Space is not in the layout table, so it is handled here.
      case ' ': return keyWithText(keycode::kSpace, " ", 0);
      default: break;
    }
    // No character appears twice in the table, so the order of the two tests does not change the
    // result. For example, '!' matches the shifted side of the entry with key code 18 and gets
    // Shift.
    for (const LayoutKey& k : kLayout) {
      if (k.plain == c) return keyWithText(k.keyCode, std::string_view(&c, 1), 0);
      if (k.shifted == c) return keyWithText(k.keyCode, std::string_view(&c, 1), kShiftKeyMask);
    }
  }
  // The fallback sends the text unchanged on key code kA with no modifiers. A multi-byte character
  // goes out as its own bytes, and an empty string goes out as empty text.
  return keyWithText(keycode::kA, character, 0);
}

std::vector<std::string_view> splitCharacters(std::string_view utf8) {
  std::vector<std::string_view> out;
  while (!utf8.empty()) {
    std::size_t n = utf8SequenceLength(utf8);
    // An invalid byte counts as one character, so the loop always moves forward and ends even on
    // malformed input.
    if (n == 0) n = 1;
    // The views point into the caller's text, which must outlive the returned vector.
    out.emplace_back(utf8.substr(0, n));
    utf8.remove_prefix(n);
  }
  return out;
}

}  // namespace veilhost
