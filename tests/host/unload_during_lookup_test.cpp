// The plug-in unloaded while a name lookup of its vendor request is still
// running, as a browser unloads it when the last page that used it goes away.
// With name servers that never answer, get_output20 returns at its request's
// time limit while libcurl's resolver thread waits on for the resolver's own
// time-out; that thread runs in code the plug-in brought in (the platform
// library and libcurl). This program is such a browser: it loads only the
// plug-in, so nothing but the plug-in keeps those libraries in the process.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "deviceinfo/silent_name_server.h"
#include "npapi/npfunctions.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::steady_clock;

// The smallest browser the plug-in makes an instance and a scriptable object
// with: string identifiers, objects, memory, and the capabilities of the
// CoreGraphics mode with Cocoa events.
namespace host {

std::map<std::string, std::unique_ptr<std::string>>& identifiers() {
  static std::map<std::string, std::unique_ptr<std::string>> names;
  return names;
}

NPIdentifier identifier(const NPUTF8* name) {
  auto& slot = identifiers()[name];
  if (!slot) slot = std::make_unique<std::string>(name);
  return slot.get();
}

void identifiersOf(const NPUTF8** names, int32_t count, NPIdentifier* out) {
  for (int32_t i = 0; i < count; ++i) out[i] = identifier(names[i]);
}

NPUTF8* utf8Of(NPIdentifier id) { return strdup(static_cast<std::string*>(id)->c_str()); }
bool isString(NPIdentifier) { return true; }

NPError getValue(NPP, NPNVariable variable, void* value) {
  if (variable != NPNVsupportsCoreGraphicsBool && variable != NPNVsupportsCocoaBool) return NPERR_GENERIC_ERROR;
  *static_cast<NPBool*>(value) = 1;
  return NPERR_NO_ERROR;
}

NPError setValue(NPP, NPPVariable, void*) { return NPERR_NO_ERROR; }
const char* userAgent(NPP) { return "Mozilla/5.0 (X11) UnloadTest/1.0"; }
void* memAlloc(uint32_t size) { return std::malloc(size); }
void memFree(void* p) { std::free(p); }

NPObject* createObject(NPP npp, NPClass* aClass) {
  NPObject* object = aClass->allocate != nullptr ? aClass->allocate(npp, aClass)
                                                 : static_cast<NPObject*>(std::malloc(sizeof(NPObject)));
  if (object == nullptr) return nullptr;
  object->_class = aClass;
  object->referenceCount = 1;
  return object;
}

NPObject* retainObject(NPObject* object) {
  ++object->referenceCount;
  return object;
}

void releaseObject(NPObject* object) {
  if (--object->referenceCount != 0) return;
  if (object->_class->deallocate != nullptr) {
    object->_class->deallocate(object);
  } else {
    std::free(object);
  }
}

void releaseVariantValue(NPVariant* variant) {
  if (variant->type == NPVariantType_String) std::free(const_cast<NPUTF8*>(variant->value.stringValue.UTF8Characters));
  if (variant->type == NPVariantType_Object) releaseObject(variant->value.objectValue);
  variant->type = NPVariantType_Void;
}

NPNetscapeFuncs functions() {
  NPNetscapeFuncs f{};
  f.size = sizeof f;
  f.version = 27;
  f.uagent = userAgent;
  f.memalloc = memAlloc;
  f.memfree = memFree;
  f.getvalue = getValue;
  f.setvalue = setValue;
  f.getstringidentifier = identifier;
  f.getstringidentifiers = identifiersOf;
  f.identifierisstring = isString;
  f.utf8fromidentifier = utf8Of;
  f.createobject = createObject;
  f.retainobject = retainObject;
  f.releaseobject = releaseObject;
  f.releasevariantvalue = releaseVariantValue;
  return f;
}

}  // namespace host

int threadCount() {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) ++count;
  return count;
}

// Whether the loaded library whose file name holds `name` is mapped, and
// whether it is marked never to be unloaded (DF_1_NODELETE).
struct Mapping {
  const char* name;
  bool mapped = false;
  bool nodelete = false;
};

Mapping mappingOf(const char* name) {
  Mapping found{name};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* m = static_cast<Mapping*>(data);
        if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, m->name) == nullptr) return 0;
        m->mapped = true;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
          for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
               d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_FLAGS_1 && (d->d_un.d_val & DF_1_NODELETE) != 0) m->nodelete = true;
        }
        return 1;
      },
      &found);
  return found;
}

// In the isolated child: loads the plug-in, asks for the fingerprint, unloads
// the plug-in and waits for the lookup's thread to end. Answers what it saw.
std::string fingerprintThenUnload() {
  for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(proxy);
  const int threadsBefore = threadCount();
  void* library = dlopen(VEIL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::string("not loaded: ") + dlerror();
  auto initialize = reinterpret_cast<NP_InitializeFunc>(dlsym(library, "NP_Initialize"));
  auto entryPoints = reinterpret_cast<NP_GetEntryPointsFunc>(dlsym(library, "NP_GetEntryPoints"));
  auto shutdown = reinterpret_cast<NP_ShutdownFunc>(dlsym(library, "NP_Shutdown"));
  static NPNetscapeFuncs browser = host::functions();
  NPPluginFuncs plugin{};
  plugin.size = sizeof plugin;
  if (initialize == nullptr || entryPoints == nullptr || shutdown == nullptr || initialize(&browser) != 0 ||
      entryPoints(&plugin) != 0)
    return "no entry points";

  std::string seen;
  NPP_t instance{};
  char mime[] = "application/x-veilfield";
  if (plugin.newp(mime, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr) != NPERR_NO_ERROR) return "no instance";
  NPObject* object = nullptr;
  plugin.getvalue(&instance, NPPVpluginScriptableNPObject, &object);
  if (object != nullptr) {
    NPVariant result{};
    bool answered = object->_class->invoke(object, host::identifier("get_output20"), nullptr, 0, &result);
    seen += answered && result.type == NPVariantType_String && result.value.stringValue.UTF8Length > 0
                ? "fingerprint"
                : "no fingerprint";
    host::releaseVariantValue(&result);
    host::releaseObject(object);
  }
  plugin.destroy(&instance, nullptr);
  shutdown();
  const bool lookupRunning = threadCount() > threadsBefore;
  const bool nodelete = mappingOf("libveilplatform").nodelete;
  dlclose(library);
  seen += lookupRunning ? ", lookup running" : ", lookup already ended";
  seen += dlopen(VEIL_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD) == nullptr ? ", plug-in unloaded" : ", plug-in kept";
  // What keeps the lookup's code in the process is the platform library
  // staying loaded, and by intent: glibc also keeps a library that defines
  // unique symbols, which would hide the loss of that intent.
  seen += nodelete && mappingOf("libveilplatform").mapped ? ", platform kept" : ", platform not kept";

  auto deadline = steady_clock::now() + seconds(25);
  while (threadCount() > threadsBefore && steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  seen += threadCount() > threadsBefore ? ", lookup still running" : ", lookup ended";
  return seen;
}

TEST(UnloadDuringLookup, TheLookupsThreadEndsSafelyAfterThePlugInIsGone) {
  // The resolver waits 15 s for its answer, past the request's 10 s.
  char pattern[] = "/tmp/veilfield-lookup-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path scratch = pattern;
  testing_support::IsolatedRun run =
      testing_support::runWithSilentNameServer(scratch, fingerprintThenUnload, seconds(15), seconds(60));
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  if (!run.isolated) GTEST_SKIP() << "no network and mount namespaces to be had here (needs root)";
  ASSERT_TRUE(run.finished) << "the host crashed or hung";
  EXPECT_EQ(run.report,
            "fingerprint, lookup running, plug-in unloaded, platform kept, lookup ended");
}

}  // namespace
