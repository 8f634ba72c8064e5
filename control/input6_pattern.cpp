/*
 * Builds one pattern from the four input6 switches and stores it as both the input-filter pattern
 * (input2) and the output-check pattern (input3).
 */
#include "control/input6_pattern.h"

#include "control/edit_np_object.h"

namespace veilfield {

std::string input6Pattern(std::string_view switches) {
  struct ClassSwitch {
    std::size_t index;
    const char* alternative;
  };
  // Tried in this order: symbols (c3), digits (c2), lower case (c1), upper case (c0).
  static const ClassSwitch kClasses[] = {
      {3, "([\\x20-\\x2F\\x3A-\\x40\\x5B-\\x60\\x7B-\\x7E])"},
      {2, "([0-9])"},
      {1, "([a-z])"},
      {0, "([A-Z])"},
  };
  std::string alternatives;
  for (const ClassSwitch& c : kClasses) {
    // A switch outside the value, or any byte other than '1', leaves its class out.
    if (c.index < switches.size() && switches[c.index] == '1') appendString(alternatives, c.alternative);
  }
  // With all four switches off, a fixed pattern replaces the empty build.
  if (switches == "0000") alternatives = "([^.])&&([^\n])";
  return "(" + alternatives + ")*";
}

void applyInput6(editorplugin& obj, std::string_view switches) {
  if (switches.size() != 4) return;
  std::string pattern = input6Pattern(switches);
  // assign drops the compiled forms, so the next use compiles the new pattern.
  obj.m_allowregex.assign(pattern);
  obj.m_checkregex.assign(pattern);
}

}  // namespace veilfield
