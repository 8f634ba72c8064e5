// Virtual key codes: the numbers the platform gives the keys of the keyboard,
// whatever the layout (the letter keys are named by their US positions).
#pragma once

#include <cstdint>

enum : uint16_t {
  kVK_ANSI_A = 0x00,
  kVK_Return = 0x24,
  kVK_Tab = 0x30,
  kVK_Space = 0x31,
  kVK_Delete = 0x33,  // deletes backward
  kVK_Escape = 0x35,
  kVK_ForwardDelete = 0x75,
  kVK_LeftArrow = 0x7B,
  kVK_RightArrow = 0x7C,
  kVK_DownArrow = 0x7D,
  kVK_UpArrow = 0x7E,
};
