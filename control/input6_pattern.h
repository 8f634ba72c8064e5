#pragma once

#include <string>
#include <string_view>

#include "control/editorplugin.h"

namespace veilfield {

// The allowed-characters pattern built from four switches "c0c1c2c3"
// (upper-case, lower-case, digits, symbols; "1" turns a class on).
std::string input6Pattern(std::string_view switches);

// Applies a four-byte switch value: input2 and input3 both become the built
// pattern, whatever they held. Any other length changes nothing.
void applyInput6(editorplugin& obj, std::string_view switches);

}  // namespace veilfield
