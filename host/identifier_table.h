// Interned identifiers, as a browser keeps them: the same name (or integer)
// always gives the same NPIdentifier and different ones give different
// identifiers. Identifiers live for the whole process, since a plug-in may
// keep them in process-wide tables.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "npapi/npruntime.h"

namespace veilhost {

class IdentifierTable {
 public:
  NPIdentifier forName(std::string_view name);
  NPIdentifier forInt(int32_t value);

  // Whether the identifier is one this table handed out.
  bool isKnown(NPIdentifier id) const;
  bool isString(NPIdentifier id) const;
  // The name of a string identifier; nullopt for integer and unknown identifiers.
  std::optional<std::string> nameOf(NPIdentifier id) const;
  // The value of an integer identifier; nullopt for string and unknown identifiers.
  std::optional<int32_t> intOf(NPIdentifier id) const;

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    bool isString;
    std::string name;
    int32_t value;
  };
  const Entry* find(NPIdentifier id) const;

  std::deque<Entry> entries_;  // a deque keeps the addresses that serve as identifiers
  std::map<std::string, Entry*, std::less<>> byName_;
  std::map<int32_t, Entry*> byInt_;
  std::unordered_set<const void*> known_;
};

}  // namespace veilhost
