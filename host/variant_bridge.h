// The one crossing point between page values and the plug-in interface's
// variants, in both directions, with the ownership rules a browser follows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/memory_tracker.h"
#include "host/problem_log.h"
#include "host/value.h"
#include "npapi/npruntime.h"

namespace veilhost {

// Arguments the host passes into the plug-in. Each string sits in a buffer of
// exactly its length, not zero-terminated, so that reading past the stated
// length is caught by the address sanitizer. The host owns everything here.
class VariantArgs {
 public:
  explicit VariantArgs(const std::vector<Value>& values);
  VariantArgs(const VariantArgs&) = delete;
  VariantArgs& operator=(const VariantArgs&) = delete;

  const NPVariant* data() const { return variants_.empty() ? nullptr : variants_.data(); }
  uint32_t count() const { return static_cast<uint32_t>(variants_.size()); }

 private:
  std::vector<NPVariant> variants_;
  std::vector<std::unique_ptr<char[]>> buffers_;
};

// readVariant reads a variant the plug-in wrote, never past what it stated:
// a string is read for its UTF8Length bytes, and no further than the
// NPN_MemAlloc block it lies in. Oddities (a string not in a host block, a
// length beyond its block, a null pointer with a length, an unknown type) are
// logged as problems.
Value readVariant(const NPVariant& variant, const MemoryTracker& memory, ProblemLog& problems);

// writeOwnedVariant fills `variant` with `value` as the plug-in will own it:
// a string goes into a new NPN_MemAlloc block (freed by NPN_ReleaseVariantValue).
// Returns false, leaving a Void variant, when the block cannot be allocated.
bool writeOwnedVariant(const Value& value, NPVariant& variant, MemoryTracker& memory);

// A Void variant whose value bytes hold a marker pattern. A result slot
// prepared with it shows whether the plug-in wrote anything into it.
void markUntouched(NPVariant& variant);
// The type field as a plain number: a plug-in may leave any value there.
int rawTypeOf(const NPVariant& variant);
bool isUntouched(const NPVariant& variant);

}  // namespace veilhost
