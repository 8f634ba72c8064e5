// Inside the BSD stand-in: interface numbers for names. A name the system
// knows keeps its own number; any other (from a test's files) gets a number
// of its own for the life of the process.
#pragma once

#include <optional>
#include <string>

namespace interface_index {

unsigned int indexOf(const std::string& name);
std::optional<std::string> nameOf(unsigned int index);

}  // namespace interface_index
