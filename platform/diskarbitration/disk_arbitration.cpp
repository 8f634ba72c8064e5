/*
 * Sessions and disks are counted objects tagged with their type IDs, and a disk holds only a
 * device name. DADiskCopyIOMedia loads the I/O registry and looks that name up on every call.
 */
#include "diskarbitration/disk_arbitration.h"

#include <new>
#include <string>
#include <string_view>

#include "corefoundation/cf_object.h"
#include "iokit/io_registry_internal.h"

namespace {

struct DASessionObject : CFObject {
  DASessionObject() : CFObject(cf_internal::kDASessionTypeID) {}
};

struct DADiskObject : CFObject {
  explicit DADiskObject(std::string n) : CFObject(cf_internal::kDADiskTypeID), bsdName(std::move(n)) {}
  std::string bsdName;  // without "/dev/"
};

}  // namespace

DASessionRef DASessionCreate(CFAllocatorRef) {
  return cf_internal::refOf<DASessionRef>(new (std::nothrow) DASessionObject);
}

DADiskRef DADiskCreateFromBSDName(CFAllocatorRef, DASessionRef session, const char* name) {
  // The session is only checked for its type; the disk keeps no reference to it.
  if (cf_internal::as<DASessionObject>(session, cf_internal::kDASessionTypeID) == nullptr || name == nullptr)
    return nullptr;
  std::string_view bsdName(name);
  // "/dev/disk0" and "disk0" both leave "disk0", which is the form compared with the registry's
  // "BSD Name" values.
  if (bsdName.starts_with("/dev/")) bsdName.remove_prefix(5);
  return cf_internal::refOf<DADiskRef>(new (std::nothrow) DADiskObject(std::string(bsdName)));
}

io_service_t DADiskCopyIOMedia(DADiskRef disk) {
  // A null or wrongly typed ref gives no entry.
  const auto* d = cf_internal::as<DADiskObject>(disk, cf_internal::kDADiskTypeID);
  if (d == nullptr) return nullptr;
  auto registry = io_registry_internal::loadRegistry();
  if (!registry) return nullptr;
  // Nodes are scanned in registry order; the first IOMedia node whose "BSD Name" equals the stored
  // name wins, and its index names the new entry.
  for (std::size_t i = 0; i < registry->nodes.size(); ++i) {
    const RegistryNode& node = registry->nodes[i];
    auto name = node.properties.find("BSD Name");
    if (node.className == "IOMedia" && name != node.properties.end() && name->second == d->bsdName)
      return io_registry_internal::newEntry(registry, i);
  }
  return nullptr;
}
