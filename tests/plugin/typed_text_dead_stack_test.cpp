// In the hosted field (Core Animation mode) nothing of what was typed stays in
// the stack frames left behind once the page has called ClearSeCtrl, once the
// instance is destroyed and once the plug-in is unloaded: no 8 characters in
// a row of the text, in UTF-16 or in UTF-8, after a key event that brings
// hundreds of characters at once, a few edits and outputs that read the text.
// A first call through a lazily bound symbol saves every vector register to
// the stack, and those still hold what the last copy moved through them.
//
// So the vector registers must hold nothing of it when the host gets control
// back, and the plug-in, the platform library and the host must bind their
// symbols at load: both are checked too.
//
// This program holds the text only masked and unmasks it only into the key
// events it sends; it is linked to bind its symbols at load, so that its own
// first calls leave nothing either.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "coreservices/gestalt_seam.h"
#include "cpu/vector_registers.h"
#include "crypto/openssl_reference.h"
#include "foundation/ns_string.h"
#include "foundation/text_wipe.h"
#include "foundation/url_request_seam.h"
#include "host/browser.h"
#include "host/cocoa_event.h"
#include "host/instance.h"
#include "host/keyboard.h"
#include "host/plugin.h"
#include "host/window_surface.h"
#include "nationalcipher/sm_reference.h"
#include "support/dead_stack.h"

namespace {

using veilhost::Value;

// Each byte of the text plus this, modulo 256. Twice this is not 0 modulo 256,
// so masking a masked copy again does not give the text back.
constexpr uint8_t kMaskOffset = 0x5B;

// A printable ASCII text of `length` characters that nothing else in the
// process holds by chance (nor a text of another length), masked as it is
// made.
std::string maskedText(std::size_t length) {
  std::string masked(length, '\0');
  uint64_t state = 0x9E3779B97F4A7C15u + length;
  for (char& c : masked) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    c = static_cast<char>('!' + kMaskOffset + state % 94);
  }
  return masked;
}

// The key event that types the unmasked `masked` at once, as an input method
// or a paste brings it.
veilhost::Key keyTyping(std::string_view masked) {
  veilhost::Key key;
  key.keyCode = veilhost::keycode::kA;
  key.characters.emplace(masked.size(), '\0');
  char* out = key.characters->data();
  for (std::size_t i = 0; i < masked.size(); ++i) out[i] = static_cast<char>(masked[i] - kMaskOffset);
  key.charactersIgnoringModifiers = key.characters;
  return key;
}

// The vector registers as the host finds them when a call into the plug-in
// returns, in static storage (never on the stack the other test searches).
struct RegisterFile {
  alignas(64) std::array<unsigned char, 32 * 64> bytes{};
  std::size_t size = 0;
};
RegisterFile registersOnReturn;

// Stores the registers to `out`, without first using any of them.
__attribute__((noinline)) void storeXmm(unsigned char* out) {
  asm volatile(
      "movdqu %%xmm0, 0(%0)\n\t"
      "movdqu %%xmm1, 16(%0)\n\t"
      "movdqu %%xmm2, 32(%0)\n\t"
      "movdqu %%xmm3, 48(%0)\n\t"
      "movdqu %%xmm4, 64(%0)\n\t"
      "movdqu %%xmm5, 80(%0)\n\t"
      "movdqu %%xmm6, 96(%0)\n\t"
      "movdqu %%xmm7, 112(%0)\n\t"
      "movdqu %%xmm8, 128(%0)\n\t"
      "movdqu %%xmm9, 144(%0)\n\t"
      "movdqu %%xmm10, 160(%0)\n\t"
      "movdqu %%xmm11, 176(%0)\n\t"
      "movdqu %%xmm12, 192(%0)\n\t"
      "movdqu %%xmm13, 208(%0)\n\t"
      "movdqu %%xmm14, 224(%0)\n\t"
      "movdqu %%xmm15, 240(%0)"
      :
      : "r"(out)
      : "memory");
}

__attribute__((noinline, target("avx"))) void storeYmm(unsigned char* out) {
  asm volatile(
      "vmovdqu %%ymm0, 0(%0)\n\t"
      "vmovdqu %%ymm1, 32(%0)\n\t"
      "vmovdqu %%ymm2, 64(%0)\n\t"
      "vmovdqu %%ymm3, 96(%0)\n\t"
      "vmovdqu %%ymm4, 128(%0)\n\t"
      "vmovdqu %%ymm5, 160(%0)\n\t"
      "vmovdqu %%ymm6, 192(%0)\n\t"
      "vmovdqu %%ymm7, 224(%0)\n\t"
      "vmovdqu %%ymm8, 256(%0)\n\t"
      "vmovdqu %%ymm9, 288(%0)\n\t"
      "vmovdqu %%ymm10, 320(%0)\n\t"
      "vmovdqu %%ymm11, 352(%0)\n\t"
      "vmovdqu %%ymm12, 384(%0)\n\t"
      "vmovdqu %%ymm13, 416(%0)\n\t"
      "vmovdqu %%ymm14, 448(%0)\n\t"
      "vmovdqu %%ymm15, 480(%0)"
      :
      : "r"(out)
      : "memory");
}

__attribute__((noinline, target("avx512f"))) void storeZmm(unsigned char* out) {
  asm volatile(
      "vmovdqu64 %%zmm0, 0(%0)\n\t"
      "vmovdqu64 %%zmm1, 64(%0)\n\t"
      "vmovdqu64 %%zmm2, 128(%0)\n\t"
      "vmovdqu64 %%zmm3, 192(%0)\n\t"
      "vmovdqu64 %%zmm4, 256(%0)\n\t"
      "vmovdqu64 %%zmm5, 320(%0)\n\t"
      "vmovdqu64 %%zmm6, 384(%0)\n\t"
      "vmovdqu64 %%zmm7, 448(%0)\n\t"
      "vmovdqu64 %%zmm8, 512(%0)\n\t"
      "vmovdqu64 %%zmm9, 576(%0)\n\t"
      "vmovdqu64 %%zmm10, 640(%0)\n\t"
      "vmovdqu64 %%zmm11, 704(%0)\n\t"
      "vmovdqu64 %%zmm12, 768(%0)\n\t"
      "vmovdqu64 %%zmm13, 832(%0)\n\t"
      "vmovdqu64 %%zmm14, 896(%0)\n\t"
      "vmovdqu64 %%zmm15, 960(%0)\n\t"
      "vmovdqu64 %%zmm16, 1024(%0)\n\t"
      "vmovdqu64 %%zmm17, 1088(%0)\n\t"
      "vmovdqu64 %%zmm18, 1152(%0)\n\t"
      "vmovdqu64 %%zmm19, 1216(%0)\n\t"
      "vmovdqu64 %%zmm20, 1280(%0)\n\t"
      "vmovdqu64 %%zmm21, 1344(%0)\n\t"
      "vmovdqu64 %%zmm22, 1408(%0)\n\t"
      "vmovdqu64 %%zmm23, 1472(%0)\n\t"
      "vmovdqu64 %%zmm24, 1536(%0)\n\t"
      "vmovdqu64 %%zmm25, 1600(%0)\n\t"
      "vmovdqu64 %%zmm26, 1664(%0)\n\t"
      "vmovdqu64 %%zmm27, 1728(%0)\n\t"
      "vmovdqu64 %%zmm28, 1792(%0)\n\t"
      "vmovdqu64 %%zmm29, 1856(%0)\n\t"
      "vmovdqu64 %%zmm30, 1920(%0)\n\t"
      "vmovdqu64 %%zmm31, 1984(%0)"
      :
      : "r"(out)
      : "memory");
}

// Makes the call into the plug-in `call` and stores the vector registers to
// registersOnReturn the moment it returns.
template <class Call>
__attribute__((noinline)) void callThenStoreRegisters(Call call) {
  const cpu::VectorRegisters kind = cpu::vectorRegisters();
  unsigned char* out = registersOnReturn.bytes.data();
  call();
  switch (kind) {
    case cpu::VectorRegisters::Avx512: storeZmm(out); registersOnReturn.size = 32 * 64; break;
    case cpu::VectorRegisters::Avx: storeYmm(out); registersOnReturn.size = 16 * 32; break;
    case cpu::VectorRegisters::Sse: storeXmm(out); registersOnReturn.size = 16 * 16; break;
    case cpu::VectorRegisters::None: registersOnReturn.size = 0; break;
  }
}

// The windows of `text` in the registers stored last, which are then wiped.
dead_stack::Windows windowsInRegistersOnReturn(dead_stack::MaskedText text) {
  const dead_stack::Windows found =
      dead_stack::windowsIn(std::span(registersOnReturn.bytes.data(), registersOnReturn.size), text);
  ns_string::wipeBytes(registersOnReturn.bytes.data(), registersOnReturn.bytes.size());
  return found;
}

class TypedTextDeadStack : public ::testing::Test {
 protected:
  void SetUp() override {
    veilhost::Browser::get().reset();
    gestalt_seam::setSystemVersion(10, 12, 6);  // the hosted field, in Core Animation mode
    url_request_seam::setReply(std::nullopt);
    smref::Sm2Key key = smref::sm2Key();
    sm2KeyText_ = smref::upperHex(smref::bytes32(key.x.get())) + "|" + smref::upperHex(smref::bytes32(key.y.get()));
    rsaKey_ = reference::hexOf(reference::rsaPublicKeyDer(reference::rsa1024()));
  }

  void TearDown() override {
    gestalt_seam::reset();
    url_request_seam::reset();
  }

  // An instance with the keys the outputs need and room for a long paste,
  // its layer taken and the focus given, as a page shows it.
  std::unique_ptr<veilhost::Instance> openInstance(veilhost::Plugin& plugin) {
    veilhost::InstanceOptions options;
    options.params = {{"input1", "page key material"}, {"input13", sm2KeyText_}, {"input5", "1"},
                      {"input10", rsaKey_},             {"input11", rsaKey_},   {"input4", "2000"},
                      {"input2", "[!-~]+"}};
    std::unique_ptr<veilhost::Instance> instance = plugin.newInstance(options);
    EXPECT_TRUE(instance->alive());
    surface_ = veilhost::WindowSurface::attachTo(*instance);
    instance->setWindow(300, 30);
    EXPECT_EQ(instance->drawingModel(), NPDrawingModelCoreAnimation);
    void* layer = nullptr;
    EXPECT_EQ(instance->getValue(NPPVpluginCoreAnimationLayer, &layer), NPERR_NO_ERROR);
    instance->focus(true);
    return instance;
  }

  // The plug-in loaded and started, an instance opened and its page object.
  struct OpenPage {
    std::unique_ptr<veilhost::Plugin> plugin;
    std::unique_ptr<veilhost::Instance> instance;
    veilhost::ScriptObject page;
  };

  void openPage(OpenPage& open) {
    std::string error;
    open.plugin = veilhost::Plugin::load(VEIL_PLUGIN_PATH, &error);
    ASSERT_TRUE(open.plugin) << error;
    ASSERT_EQ(open.plugin->start(), NPERR_NO_ERROR);
    open.instance = openInstance(*open.plugin);
    open.page = open.instance->scriptableObject();
    ASSERT_TRUE(open.page);
  }

  std::string sm2KeyText_;
  std::string rsaKey_;
  std::shared_ptr<veilhost::WindowSurface> surface_;
};

TEST_F(TypedTextDeadStack, NoWindowOfTheTextAfterClearDestroyAndUnload) {
  const std::optional<veilhost::Key> left = veilhost::namedKey("left");
  const std::optional<veilhost::Key> right = veilhost::namedKey("right");
  const std::optional<veilhost::Key> backspace = veilhost::namedKey("backspace");
  ASSERT_TRUE(left && right && backspace);
  constexpr std::size_t kTypedAfter = 3;  // characters typed one by one after the event
  for (std::size_t eventLength : {std::size_t{410}, std::size_t{1000}}) {
    SCOPED_TRACE("an event of " + std::to_string(eventLength) + " characters");
    const std::string masked = maskedText(eventLength + kTypedAfter);
    const dead_stack::MaskedText text{masked, kMaskOffset};
    OpenPage open;
    ASSERT_NO_FATAL_FAILURE(openPage(open));
    auto& [plugin, instance, page] = open;

    const dead_stack::Windows afterClear = dead_stack::windowsLeftBehind(
        [&] {
          instance->press(keyTyping(std::string_view(masked).substr(0, eventLength)));
          instance->press(*left);
          instance->press(*backspace);
          instance->press(*right);
          for (std::size_t i = eventLength; i < masked.size(); ++i) {
            instance->press(keyTyping(std::string_view(masked).substr(i, 1)));
          }
          // Outputs that read the text without running deep in the stack
          // (the RSA and SM2 ones write over much of what was left there).
          EXPECT_EQ(page.invoke("get_output3").result, Value::int32(static_cast<int32_t>(masked.size() - 1)));
          EXPECT_EQ(page.invoke("get_output5").result, Value::int32(0));
          EXPECT_EQ(page.invoke("get_output8").result, Value::int32(0));
          for (const char* method : {"get_output17", "get_output18"}) {
            EXPECT_TRUE(page.invoke(method, {Value::int32(0)}).hasResult) << method;
          }
          EXPECT_TRUE(page.invoke("ClearSeCtrl").answered);
        },
        text);
    EXPECT_EQ(afterClear.utf16, 0u) << "UTF-16 windows after ClearSeCtrl";
    EXPECT_EQ(afterClear.utf8, 0u) << "UTF-8 windows after ClearSeCtrl";

    page.release();
    const dead_stack::Windows afterDestroy = dead_stack::windowsLeftBehind(
        [&] {
          EXPECT_EQ(instance->destroy(), NPERR_NO_ERROR);
          instance.reset();
          surface_.reset();
        },
        text);
    EXPECT_EQ(afterDestroy.utf16, 0u) << "UTF-16 windows after NPP_Destroy";
    EXPECT_EQ(afterDestroy.utf8, 0u) << "UTF-8 windows after NPP_Destroy";

    const dead_stack::Windows afterUnload = dead_stack::windowsLeftBehind([&] { plugin.reset(); }, text);
    EXPECT_EQ(afterUnload.utf16, 0u) << "UTF-16 windows after NP_Shutdown and unloading";
    EXPECT_EQ(afterUnload.utf8, 0u) << "UTF-8 windows after NP_Shutdown and unloading";
  }
}

// When the host gets control back from the plug-in, the vector registers
// hold nothing of the text: not after the key event that brings it, sent
// straight through the plug-in's table, nor after a call of the page's object
// that reads it or clears it. Whatever the host does next (a lazy binding of
// its own, a signal) may save them to the stack.
TEST_F(TypedTextDeadStack, VectorRegistersHoldNoTextWhenTheHostGetsControlBack) {
  const std::string masked = maskedText(410);
  const dead_stack::MaskedText text{masked, kMaskOffset};
  OpenPage open;
  ASSERT_NO_FATAL_FAILURE(openPage(open));
  auto& [plugin, instance, page] = open;

  {
    const veilhost::Key key = keyTyping(masked);
    NPNSString* characters = ns_string::createFromUTF8(key.characters->view());
    NPNSString* ignoring = ns_string::createFromUTF8(key.charactersIgnoringModifiers->view());
    ASSERT_TRUE(characters && ignoring);
    for (NPCocoaEventType type : {NPCocoaEventKeyDown, NPCocoaEventKeyUp}) {
      SCOPED_TRACE(type == NPCocoaEventKeyDown ? "key down" : "key up");
      NPCocoaEvent event = veilhost::makeKeyEvent(type, key.keyCode, characters, ignoring);
      veilhost::Browser::PluginCall call;
      callThenStoreRegisters([&] { plugin->functions().event(instance->npp(), &event); });
      const dead_stack::Windows found = windowsInRegistersOnReturn(text);
      EXPECT_EQ(found.utf16, 0u) << "UTF-16 windows in the vector registers";
      EXPECT_EQ(found.utf8, 0u) << "UTF-8 windows in the vector registers";
    }
    ns_string::destroy(characters);
    ns_string::destroy(ignoring);
  }
  EXPECT_EQ(page.invoke("get_output3").result, Value::int32(static_cast<int32_t>(masked.size())));

  NPObject* object = page.get();
  for (const char* method : {"get_output3", "get_output5", "get_output17", "get_output18", "ClearSeCtrl"}) {
    SCOPED_TRACE(method);
    const NPIdentifier name = veilhost::Browser::get().table()->getstringidentifier(method);
    NPVariant argument{};
    argument.type = NPVariantType_Int32;
    argument.value.intValue = 0;
    NPVariant result{};
    result.type = NPVariantType_Void;
    {
      veilhost::Browser::PluginCall call;
      callThenStoreRegisters([&] { object->_class->invoke(object, name, &argument, 1, &result); });
    }
    const dead_stack::Windows found = windowsInRegistersOnReturn(text);
    EXPECT_EQ(found.utf16, 0u) << "UTF-16 windows in the vector registers";
    EXPECT_EQ(found.utf8, 0u) << "UTF-8 windows in the vector registers";
    veilhost::Browser::get().releaseVariant(result);
  }
  page.release();
  EXPECT_EQ(instance->destroy(), NPERR_NO_ERROR);
}

// Whether the ELF file at `path` asks the dynamic linker to bind all its
// symbols as it loads it (DF_BIND_NOW, DF_1_NOW or DT_BIND_NOW in its dynamic
// section). False for a file that cannot be read as 64-bit ELF.
bool bindsAtLoad(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header;
  if (file.size() < sizeof header) return false;
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return false;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    const std::size_t at = header.e_phoff + i * header.e_phentsize;
    if (at + sizeof segment > file.size()) return false;
    std::memcpy(&segment, file.data() + at, sizeof segment);
    if (segment.p_type != PT_DYNAMIC) continue;
    for (std::size_t d = segment.p_offset; d + sizeof(Elf64_Dyn) <= file.size() &&
                                           d + sizeof(Elf64_Dyn) <= segment.p_offset + segment.p_filesz;
         d += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, file.data() + d, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_BIND_NOW) return true;
      if (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW) != 0) return true;
      if (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NOW) != 0) return true;
    }
  }
  return false;
}

// The plug-in, the platform library, veilhost and this program are linked to
// bind their symbols at load, so that no first call of theirs goes through
// the dynamic linker.
TEST(BindingAtLoad, LibrariesAndProgramsAskForIt) {
  Dl_info platform{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&cpu::clearVectorRegisters), &platform), 0);
  ASSERT_NE(platform.dli_fname, nullptr);
  for (const std::string& path : {std::string(VEIL_PLUGIN_PATH), std::string(platform.dli_fname),
                                  std::string(VEIL_HOST_PATH), std::string("/proc/self/exe")}) {
    EXPECT_TRUE(bindsAtLoad(path)) << path;
  }
}

}  // namespace
