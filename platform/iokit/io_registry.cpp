/*
 * Answers IOKit-style registry lookups from a snapshot that loadRegistry builds afresh each time a
 * lookup starts from a path or a matching dictionary. Each entry handed out is a heap handle
 * holding a shared pointer to its snapshot plus a node index. Entries reached from it, such as its
 * parents, therefore see the same tree even if the system files change.
 */
#include "iokit/io_registry.h"

#include <new>
#include <string>
#include <string_view>

#include "corefoundation/cf_dictionary_internal.h"
#include "corefoundation/cf_string_internal.h"
#include "iokit/io_registry_internal.h"

namespace {

const RegistryNode* nodeOf(io_registry_entry_t entry) {
  // Null for a null handle, a handle without a snapshot, or an index past the snapshot's nodes, so
  // callers treat a bad handle like a missing one.
  if (entry == nullptr || !entry->registry || entry->node >= entry->registry->nodes.size()) return nullptr;
  return &entry->registry->nodes[entry->node];
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

namespace io_registry_internal {

io_object_t newEntry(std::shared_ptr<const RegistrySnapshot> registry, std::size_t node) {
  // With nothrow, a failed allocation yields a null handle, which callers pass on as 0 or turn
  // into kIOReturnNoDevice.
  return new (std::nothrow) IORegistryHandle{std::move(registry), node};
}

}  // namespace io_registry_internal

io_registry_entry_t IORegistryEntryFromPath(mach_port_t, const char* path) {
  // Only the exact root path is accepted, and the root is node 0 of the snapshot.
  if (path == nullptr || std::string_view(path) != "IOService:/") return nullptr;
  auto registry = io_registry_internal::loadRegistry();
  return registry ? io_registry_internal::newEntry(std::move(registry), 0) : nullptr;
}

CFMutableDictionaryRef IOServiceMatching(const char* name) {
  if (name == nullptr) return nullptr;
  CFOwned<CFStringRef> className(cf_internal::createString(icu::UnicodeString::fromUTF8(name)));
  if (!className) return nullptr;
  return cf_internal::createDictionary({{icu::UnicodeString("IOProviderClass", -1, US_INV), className.get()}});
}

io_service_t IOServiceGetMatchingService(mach_port_t, CFDictionaryRef matching) {
  // Takes the caller's reference at once, so it is released on every return below, including when
  // the dictionary holds no class name.
  CFOwned<CFDictionaryRef> consumed(matching);
  const icu::UnicodeString* wanted = cf_internal::stringText(CFDictionaryGetValue(matching, CFSTR("IOProviderClass")));
  if (wanted == nullptr) return nullptr;
  auto registry = io_registry_internal::loadRegistry();
  if (!registry) return nullptr;
  std::string className = utf8(*wanted);
  // Nodes are searched in index order, so the first match in this call's fresh snapshot wins.
  for (std::size_t i = 0; i < registry->nodes.size(); ++i)
    if (registry->nodes[i].className == className) return io_registry_internal::newEntry(registry, i);
  return nullptr;
}

CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key, CFAllocatorRef, IOOptionBits) {
  const RegistryNode* node = nodeOf(entry);
  const icu::UnicodeString* name = cf_internal::stringText(key);
  if (node == nullptr || name == nullptr) return nullptr;
  auto it = node->properties.find(utf8(*name));
  if (it == node->properties.end()) return nullptr;
  // Every property is stored as text, so the answer is a new string object built on each call.
  return cf_internal::createString(icu::UnicodeString::fromUTF8(it->second));
}

kern_return_t IORegistryEntryCreateCFProperties(io_registry_entry_t entry, CFMutableDictionaryRef* properties,
                                                CFAllocatorRef, IOOptionBits) {
  if (properties == nullptr) return kIOReturnBadArgument;
  *properties = nullptr;
  const RegistryNode* node = nodeOf(entry);
  if (node == nullptr) return kIOReturnBadArgument;
  std::map<icu::UnicodeString, CFTypeRef> entries;
  for (const auto& [name, value] : node->properties)
    entries[icu::UnicodeString::fromUTF8(name)] = cf_internal::createString(icu::UnicodeString::fromUTF8(value));
  *properties = cf_internal::createDictionary(entries);
  for (auto& [name, value] : entries) CFRelease(value);  // the dictionary keeps its own references
  // A null dictionary is reported as kIOReturnNoDevice, with *properties left null.
  return *properties ? KERN_SUCCESS : kIOReturnNoDevice;
}

kern_return_t IORegistryEntryGetParentEntry(io_registry_entry_t entry, const char* plane, io_registry_entry_t* parent) {
  if (parent == nullptr) return kIOReturnBadArgument;
  *parent = nullptr;
  const RegistryNode* node = nodeOf(entry);
  if (node == nullptr || plane == nullptr || std::string_view(plane) != kIOServicePlane) return kIOReturnBadArgument;
  // Only the root has a negative parent index.
  if (node->parent < 0) return kIOReturnNoDevice;
  *parent = io_registry_internal::newEntry(entry->registry, static_cast<std::size_t>(node->parent));
  return *parent ? KERN_SUCCESS : kIOReturnNoDevice;
}

kern_return_t IOObjectRelease(io_object_t object) {
  if (object == nullptr) return kIOReturnBadArgument;
  // Deleting the handle drops its share of the snapshot, which is freed along with the last
  // handle.
  delete object;
  return KERN_SUCCESS;
}
