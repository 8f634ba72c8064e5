/*
 * Loads a plug-in module, drives its three exported entry points and keeps the function table it
 * fills in. load resolves the symbols with dlopen and dlsym, then passes them to fromEntryPoints,
 * which checks them and marks the table. start then runs initialize and getEntryPoints in that
 * order. Each entry point runs inside a Browser::PluginCall scope that marks a call into the
 * plug-in, and the destructor shuts down an initialised module before closing its library.
 */
#include "host/plugin.h"

#include <dlfcn.h>

#include <cstring>

#include "host/browser.h"
#include "host/instance.h"

namespace veilhost {

std::unique_ptr<Plugin> Plugin::load(const std::string& path, std::string* error) {
  // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here instead of
  // during a later call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror is read at once, because later dl calls replace its message.
    const char* why = dlerror();
    if (error) *error = "cannot load " + path + ": " + (why ? why : "unknown reason");
    return nullptr;
  }
  EntryPoints entry;
  entry.initialize = reinterpret_cast<NP_InitializeFunc>(dlsym(library, "NP_Initialize"));
  entry.getEntryPoints = reinterpret_cast<NP_GetEntryPointsFunc>(dlsym(library, "NP_GetEntryPoints"));
  entry.shutdown = reinterpret_cast<NP_ShutdownFunc>(dlsym(library, "NP_Shutdown"));
  std::unique_ptr<Plugin> plugin = fromEntryPoints(entry);
  if (plugin == nullptr) {
    if (error) *error = path + " does not export NP_Initialize, NP_GetEntryPoints and NP_Shutdown";
    // No Plugin owns the library yet, so it is closed here.
    dlclose(library);
    return nullptr;
  }
  // Stored only after the checks pass, so the destructor closes only libraries that load kept.
  plugin->library_ = library;
  return plugin;
}

std::unique_ptr<Plugin> Plugin::fromEntryPoints(EntryPoints entryPoints) {
  if (!entryPoints.initialize || !entryPoints.getEntryPoints || !entryPoints.shutdown) return nullptr;
  std::unique_ptr<Plugin> plugin(new Plugin);
  plugin->entry_ = entryPoints;
  // Marked at construction, so offers answers false for every slot until getEntryPoints has run.
  std::memset(&plugin->functions_, kUnwrittenByte, sizeof plugin->functions_);
  return plugin;
}

Plugin::~Plugin() {
  // Shutdown must come before dlclose, since its code lives in the library.
  if (initialized_) shutdown();
  if (library_ != nullptr) dlclose(library_);
}

NPError Plugin::initialize() {
  Browser::PluginCall call;
  NPError result = entry_.initialize(Browser::get().table());
  // Only a successful NP_Initialize counts, so the destructor never calls NP_Shutdown after a
  // failed one.
  initialized_ = result == NPERR_NO_ERROR;
  return result;
}

NPError Plugin::getEntryPoints() {
  // Re-marked on each call, so a second call shows only what that call wrote.
  std::memset(&functions_, kUnwrittenByte, sizeof functions_);
  Browser::PluginCall call;
  return entry_.getEntryPoints(&functions_);
}

NPError Plugin::shutdown() {
  // Cleared before the call, so the destructor does not call NP_Shutdown again, even if this one
  // fails.
  initialized_ = false;
  Browser::PluginCall call;
  return entry_.shutdown();
}

NPError Plugin::start() {
  NPError result = initialize();
  if (result != NPERR_NO_ERROR) return result;
  return getEntryPoints();
}

bool Plugin::written(const unsigned char* p, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) {
    // A member counts as written as soon as any one of its bytes differs from the marker.
    if (p[i] != kUnwrittenByte) return true;
  }
  return false;
}

std::unique_ptr<Instance> Plugin::newInstance(const InstanceOptions& options) {
  std::unique_ptr<Instance> instance(new Instance(*this));
  // create runs NPP_New. The instance is returned even when that failed, so callers check
  // newResult and alive.
  instance->create(options);
  return instance;
}

std::unique_ptr<Instance> Plugin::newInstance() { return newInstance(InstanceOptions{}); }

}  // namespace veilhost
