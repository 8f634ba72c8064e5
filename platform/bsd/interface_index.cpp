/*
 * Maps interface names to numbers and back. Names the system lacks go on a process-wide list that
 * never shrinks, numbered from kFirstOwnIndex by their place in it. Both lookups check that list
 * before asking the system.
 */
#include "bsd/interface_index.h"

#include <net/if.h>

#include <vector>

namespace {

constexpr unsigned int kFirstOwnIndex = 60000;  // below 65536: routing messages carry 16-bit numbers

std::vector<std::string>& ownNames() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

namespace interface_index {

unsigned int indexOf(const std::string& name) {
  std::vector<std::string>& names = ownNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return kFirstOwnIndex + static_cast<unsigned int>(i);
  // Only names the system does not know are added: the first two such names get 60000 and 60001.
  if (unsigned int system = ::if_nametoindex(name.c_str()); system != 0) return system;
  names.push_back(name);
  return kFirstOwnIndex + static_cast<unsigned int>(names.size() - 1);
}

std::optional<std::string> nameOf(unsigned int index) {
  const std::vector<std::string>& names = ownNames();
  if (index >= kFirstOwnIndex && index - kFirstOwnIndex < names.size()) return names[index - kFirstOwnIndex];
  char buffer[IF_NAMESIZE] = {};
  if (::if_indextoname(index, buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

}  // namespace interface_index
