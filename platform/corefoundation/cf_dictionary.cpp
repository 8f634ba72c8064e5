/*
 * Implements string-keyed dictionaries as a CFObject that holds a map from ICU text to values.
 * createDictionary builds one from a map and retains each value, and the destructor releases them.
 * dictionaryEntries and CFDictionaryGetValue reach the map only after as() has checked the type
 * ID.
 */
#include "corefoundation/cf_dictionary.h"

#include <new>

#include "corefoundation/cf_dictionary_internal.h"
#include "corefoundation/cf_object.h"
#include "corefoundation/cf_string_internal.h"

namespace {

struct CFDictionaryObject : CFObject {
  explicit CFDictionaryObject(const std::map<icu::UnicodeString, CFTypeRef>& e)
      : CFObject(cf_internal::kDictionaryTypeID), entries(e) {
    // Each value gets its own reference here, balanced by the release in the destructor, so the
    // map's values stay alive whatever the caller later does with its own references.
    for (auto& [key, value] : entries) CFRetain(value);
  }
  ~CFDictionaryObject() override {
    for (auto& [key, value] : entries) CFRelease(value);
  }
  std::map<icu::UnicodeString, CFTypeRef> entries;
};

}  // namespace

namespace cf_internal {

CFMutableDictionaryRef createDictionary(const std::map<icu::UnicodeString, CFTypeRef>& entries) {
  return mutableRefOf<CFMutableDictionaryRef>(new (std::nothrow) CFDictionaryObject(entries));
}

const std::map<icu::UnicodeString, CFTypeRef>* dictionaryEntries(CFTypeRef ref) {
  const auto* d = as<CFDictionaryObject>(ref, kDictionaryTypeID);
  return d ? &d->entries : nullptr;
}

}  // namespace cf_internal

CFTypeID CFDictionaryGetTypeID() { return cf_internal::kDictionaryTypeID; }

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
  const auto* entries = cf_internal::dictionaryEntries(dictionary);
  const icu::UnicodeString* name = cf_internal::stringText(key);
  // A key that is null or not a string finds nothing, and so does a reference that is not a
  // dictionary.
  if (entries == nullptr || name == nullptr) return nullptr;
  auto it = entries->find(*name);
  return it == entries->end() ? nullptr : it->second;
}
