/*
 * Interns identifiers in a deque of entries whose addresses serve as the NPIdentifier values. A
 * map per kind finds an existing entry by name or by integer, and a set records every address
 * handed out, so each query checks that a pointer came from this table before reading through it.
 */
#include "host/identifier_table.h"

namespace veilhost {

NPIdentifier IdentifierTable::forName(std::string_view name) {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  Entry& e = entries_.emplace_back(Entry{true, std::string(name), 0});
  // The map key is the entry's own string copy, so the caller's view need not outlive the call;
  // std::less<> lets the lookup above search with the view without building a string.
  byName_.emplace(e.name, &e);
  known_.insert(&e);
  return &e;
}

// Integers have their own map and entries, so forInt(7) and forName("7") give two different
// identifiers.
NPIdentifier IdentifierTable::forInt(int32_t value) {
  if (auto it = byInt_.find(value); it != byInt_.end()) return it->second;
  Entry& e = entries_.emplace_back(Entry{false, std::string(), value});
  byInt_.emplace(value, &e);
  known_.insert(&e);
  return &e;
}

const IdentifierTable::Entry* IdentifierTable::find(NPIdentifier id) const {
  // Testing membership first means a null or foreign pointer is never cast and dereferenced.
  if (known_.count(id) == 0) return nullptr;
  return static_cast<const Entry*>(id);
}

bool IdentifierTable::isKnown(NPIdentifier id) const { return find(id) != nullptr; }

bool IdentifierTable::isString(NPIdentifier id) const {
  const Entry* e = find(id);
  return e != nullptr && e->isString;
}

std::optional<std::string> IdentifierTable::nameOf(NPIdentifier id) const {
  const Entry* e = find(id);
  if (e == nullptr || !e->isString) return std::nullopt;
  return e->name;
}

std::optional<int32_t> IdentifierTable::intOf(NPIdentifier id) const {
  const Entry* e = find(id);
  if (e == nullptr || e->isString) return std::nullopt;
  return e->value;
}

}  // namespace veilhost
