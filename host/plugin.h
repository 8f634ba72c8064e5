// A loaded plug-in module: its three exported entry points, called as a
// browser calls them (NP_Initialize, NP_GetEntryPoints, instances, NP_Shutdown),
// and the plug-in function table it filled in.
#pragma once

#include <memory>
#include <string>

#include "npapi/npfunctions.h"

namespace veilhost {

class Instance;
struct InstanceOptions;

struct EntryPoints {
  NP_InitializeFunc initialize = nullptr;
  NP_GetEntryPointsFunc getEntryPoints = nullptr;
  NP_ShutdownFunc shutdown = nullptr;
};

class Plugin {
 public:
  // load opens the shared library at `path` (RTLD_NOW | RTLD_LOCAL) and finds
  // the three entry points. Returns null, with the reason in *error, when it
  // cannot be opened or lacks one of them.
  static std::unique_ptr<Plugin> load(const std::string& path, std::string* error);
  // fromEntryPoints drives a plug-in linked into this program. Returns null
  // when one of the three is missing.
  static std::unique_ptr<Plugin> fromEntryPoints(EntryPoints entryPoints);

  // Calls NP_Shutdown when initialised and not yet shut down, then closes the
  // library. Destroy every instance and release every object of the plug-in first.
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // NP_Initialize with the Browser's table.
  NPError initialize();
  // NP_GetEntryPoints into a table whose every byte is first set to
  // kUnwrittenByte, so that what the plug-in left unwritten can be seen.
  NPError getEntryPoints();
  // NP_Shutdown.
  NPError shutdown();
  // initialize then getEntryPoints; the first error stops it.
  NPError start();

  bool initialized() const { return initialized_; }

  // The plug-in function table as NP_GetEntryPoints left it.
  const NPPluginFuncs& functions() const { return functions_; }
  // Whether the plug-in wrote the member (its bytes differ from the marker).
  template <typename F>
  bool wasWritten(F NPPluginFuncs::*member) const {
    return written(reinterpret_cast<const unsigned char*>(&(functions_.*member)), sizeof(F));
  }
  // Whether the host may call the slot: written, not null, and covered by the
  // size the plug-in gave (when it gave one).
  template <typename F>
  bool offers(F NPPluginFuncs::*slot) const {
    const auto* p = reinterpret_cast<const unsigned char*>(&(functions_.*slot));
    const auto offset = static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(&functions_));
    if (!written(p, sizeof(F)) || functions_.*slot == nullptr) return false;
    return !wasWritten(&NPPluginFuncs::size) || offset + sizeof(F) <= functions_.size;
  }

  // NPP_New for a new instance; see Instance for the outcome.
  std::unique_ptr<Instance> newInstance(const InstanceOptions& options);
  std::unique_ptr<Instance> newInstance();

  static constexpr unsigned char kUnwrittenByte = 0xA5;

 private:
  Plugin() = default;
  bool written(const unsigned char* p, std::size_t n) const;

  void* library_ = nullptr;
  EntryPoints entry_;
  NPPluginFuncs functions_;
  bool initialized_ = false;
};

}  // namespace veilhost
