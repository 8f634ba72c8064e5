// Inside the platform stand-ins: the registry tree as read from the system
// files, and entries made from it. Not for the system's code.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iokit/io_registry.h"

struct RegistryNode {
  std::string className;
  std::map<std::string, std::string> properties;
  std::ptrdiff_t parent = -1;  // index of the parent node; -1 for the root
};

struct RegistrySnapshot {
  std::vector<RegistryNode> nodes;  // nodes[0] is the root
};

struct IORegistryHandle {
  std::shared_ptr<const RegistrySnapshot> registry;
  std::size_t node;
};

namespace io_registry_internal {

// The tree as the files show it now; null while the seam makes lookups fail.
std::shared_ptr<const RegistrySnapshot> loadRegistry();
// A new entry for node `node`, owned by the caller.
io_object_t newEntry(std::shared_ptr<const RegistrySnapshot> registry, std::size_t node);

}  // namespace io_registry_internal
