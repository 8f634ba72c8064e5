// The shipped plug-in keeps no copy of what was typed: once the page has
// called ClearSeCtrl, once the user has deleted the text key by key, and once
// the instance is destroyed, no live heap block of the process holds the
// typed text, in UTF-8 or in UTF-16, whichever mode the field lives in and
// after the outputs that read the text have run, nor the glyph numbers that
// draw it in a plain field. Nor does any block that is freed while the text
// is typed, deleted, drawn, scored and matched, read by the outputs, cleared
// or destroyed hold it as it is freed: every temporary copy is wiped before
// it goes; nor does any block freed while key events bring the characters in
// (several at once, hundreds at once, or one outside the Basic Multilingual
// Plane). The plug-in is loaded from its shared library as a browser loads
// it, and every heap block is tracked (support/live_heap.h).
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appkit/appkit_seam.h"
#include "carbon/carbon_seam.h"
#include "coreservices/gestalt_seam.h"
#include "foundation/url_request_seam.h"
#include "host/browser.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "host/window_surface.h"
#include "crypto/openssl_reference.h"
#include "nationalcipher/sm_reference.h"
#include "support/dead_stack.h"
#include "support/live_heap.h"

namespace {

using veilhost::Value;

// Typed texts that nothing else in the process holds by chance. The short one
// fits a string's inline storage; the long one needs heap storage, after it
// began inline. Its first 20 characters fit inline in UTF-16 but not in
// UTF-8, and outgrow a first heap block as some outputs add to them.
constexpr std::string_view kShortText = "S3cret!Zq";
constexpr std::string_view kLongText = "S3cret!Zq/Kx7#Vw2$Mp9&Tg4*Lr8+Yh5=Nb3~Qd6";
constexpr std::string_view kMiddleText = kLongText.substr(0, 20);
// The long text over and over, for key events that bring hundreds of
// characters at once (a paste): a UTF-16 text built from them a unit at a
// time outgrows heap block after heap block.
template <std::size_t Times>
constexpr std::array<char, Times * kLongText.size()> repeatedLongText() {
  std::array<char, Times * kLongText.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = kLongText[i % kLongText.size()];
  return out;
}
constexpr auto kLongText5 = repeatedLongText<5>();    // 205 characters
constexpr auto kLongText10 = repeatedLongText<10>();  // 410 characters
// One character outside the Basic Multilingual Plane (U+1D11E): a text of one
// character that takes two UTF-16 units and four UTF-8 bytes, in its forms.
constexpr std::string_view kAstralText = "\xF0\x9D\x84\x9E";
constexpr char kAstralUtf16[] = {'\x34', '\xD8', '\x1E', '\xDD'};
constexpr std::string_view kAstralHex = "F09D849E";

struct Mode {
  const char* name;
  int minorVersion;  // of the system version 10.x the plug-in is given
};
void PrintTo(const Mode& mode, std::ostream* os) { *os << mode.name; }

const Mode kModes[] = {
    {"CoreAnimation", 12},  // the hosted AppKit field
    {"CoreGraphics", 15},   // the field the plug-in draws itself
};

// The glyph numbers a text is drawn with, kept in static storage (the
// searches take no needle from the heap).
struct GlyphNumbers {
  std::array<unsigned long, kLongText.size()> numbers{};
  std::size_t count = 0;
};

// The glyph numbers of the ASCII `text` in the font the self-drawn field
// selects, as the drawing context finds it through Cairo: one a character.
void findGlyphNumbers(std::string_view text, GlyphNumbers& out) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 16);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  out.count = 0;
  for (char c : text) {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, &c, 1, &glyphs, &count, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS &&
        count == 1) {
      out.numbers[out.count++] = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

GlyphNumbers shortGlyphs;
GlyphNumbers longGlyphs;

class TypedTextMemory : public ::testing::TestWithParam<Mode> {
 protected:
  static void SetUpTestSuite() {
    findGlyphNumbers(kShortText, shortGlyphs);
    findGlyphNumbers(kLongText, longGlyphs);
  }

  void SetUp() override {
    ASSERT_TRUE(live_heap::tracksEveryBlock());
    ASSERT_EQ(shortGlyphs.count, kShortText.size());
    ASSERT_EQ(longGlyphs.count, kLongText.size());
    veilhost::Browser::get().reset();
    gestalt_seam::setSystemVersion(10, GetParam().minorVersion, 6);
    url_request_seam::setReply(std::nullopt);
    smref::Sm2Key key = smref::sm2Key();
    sm2KeyText_ = smref::upperHex(smref::bytes32(key.x.get())) + "|" + smref::upperHex(smref::bytes32(key.y.get()));
    std::string error;
    plugin_ = veilhost::Plugin::load(VEIL_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin_) << error;
    ASSERT_EQ(plugin_->start(), NPERR_NO_ERROR);
  }

  void TearDown() override {
    gestalt_seam::reset();
    url_request_seam::reset();
  }

  // An instance set up as a page with every pattern and key would have it
  // (the output-time pattern only with `outputCheck`; the allowed-text
  // pattern, printable ASCII, unless `anyText`) and room for a long paste,
  // given the focus.
  std::unique_ptr<veilhost::Instance> openInstance(bool plainText, bool outputCheck, bool anyText = false) {
    veilhost::InstanceOptions options;
    const std::string rsaKey = reference::hexOf(reference::rsaPublicKeyDer(reference::rsa1024()));
    options.params = {{"input1", "page key material"}, {"input13", sm2KeyText_}, {"input5", "1"},
                      {"input10", rsaKey},              {"input11", rsaKey}, {"input4", "1000"}};
    if (!anyText) options.params.push_back({"input2", "[!-~]+"});
    if (plainText) options.params.push_back({"input0", "1"});
    if (outputCheck) options.params.push_back({"input3", "[!-~]{6,}"});
    std::unique_ptr<veilhost::Instance> instance = plugin_->newInstance(options);
    EXPECT_TRUE(instance->alive());
    surfaces_.push_back(veilhost::WindowSurface::attachTo(*instance));  // drawings really draw
    instance->setWindow(300, 30);
    void* layer = nullptr;
    if (instance->drawingModel() == NPDrawingModelCoreAnimation) {
      EXPECT_EQ(instance->getValue(NPPVpluginCoreAnimationLayer, &layer), NPERR_NO_ERROR);
    }
    instance->focus(true);
    veilhost::ScriptObject page = instance->scriptableObject();
    EXPECT_TRUE(page);
    if (page) {
      page.setProperty("input8", Value::string(rsaKey));  // the padded block's key and text
      page.setProperty("input9", Value::string("ab"));
    }
    return instance;
  }

  // Every output that reads the typed text, each of which gives its result
  // but two: get_output11 builds its message, then finds that the shipped key
  // text of input5 is no RSA key; get_output15 takes only digits while the
  // output-time pattern is set, and refuses the text then. get_output9 hands
  // out the text itself for a number beyond 3.
  static void runOutputs(const veilhost::ScriptObject& page, std::string_view typed, bool outputCheck) {
    EXPECT_EQ(page.invoke("get_output3").result, Value::int32(static_cast<int32_t>(typed.size())));
    EXPECT_EQ(page.invoke("get_output5").result, Value::int32(0));
    EXPECT_EQ(page.invoke("get_output8").result, Value::int32(0));
    EXPECT_FALSE(page.invoke("get_output11").hasResult);
    EXPECT_EQ(page.invoke("get_output15").hasResult, !outputCheck);
    for (const char* method : {"get_output1", "get_output2", "get_output10", "get_output13",
                               "get_output14", "get_output17", "get_output18", "get_output19", "get_output21",
                               "get_output22"}) {
      SCOPED_TRACE(method);
      EXPECT_TRUE(page.invoke(method, {Value::int32(0)}).hasResult);
    }
    EXPECT_TRUE(page.invoke("get_output9", {Value::int32(4)}).hasResult);
  }

  // Runs `step`, then copiesOfTheTexts, which also searches every block the
  // step freed as it stood when freed: only a wipe before the free keeps the
  // text out of those.
  template <class Step>
  static std::string copiesAfter(Step step) {
    live_heap::Quarantine freedByStep;
    step();
    freedByStep.close();
    return copiesOfTheTexts();
  }

  // Runs `step` and searches only the blocks it freed, for a step after which
  // the field still rightly holds the text.
  template <class Step>
  static std::string copiesFreedBy(Step step) {
    live_heap::Quarantine freedByStep;
    step();
    freedByStep.close();
    return copiesOfTheTexts(live_heap::Searched::FreedOnly);
  }

  // The searched blocks holding a piece of either text (live_heap::copiesOf)
  // or of its glyph numbers, described.
  static std::string copiesOfTheTexts(live_heap::Searched searched = live_heap::Searched::LiveAndFreed) {
    return live_heap::copiesOf(kShortText, searched) + live_heap::copiesOf(kLongText, searched) +
           copiesOfGlyphNumbers(shortGlyphs, searched) + copiesOfGlyphNumbers(longGlyphs, searched);
  }

  // The searched blocks holding the glyph numbers of six characters in a row
  // (from every multiple of six) of a text, as an array of numbers or as
  // those of an array of Cairo glyphs, described.
  static std::string copiesOfGlyphNumbers(const GlyphNumbers& glyphs, live_heap::Searched searched) {
    constexpr std::size_t kPieceLength = 6;
    std::string found;
    for (std::size_t at = 0; at + kPieceLength <= glyphs.count; at += kPieceLength) {
      const std::string_view piece(reinterpret_cast<const char*>(glyphs.numbers.data() + at),
                                   kPieceLength * sizeof(unsigned long));
      const struct {
        const char* form;
        std::size_t stride;
      } forms[] = {{"numbers", sizeof(unsigned long)}, {"Cairo glyphs", sizeof(cairo_glyph_t)}};
      for (const auto& [form, stride] : forms) {
        const std::vector<live_heap::Finding> findings =
            live_heap::blocksHoldingSpaced(piece, sizeof(unsigned long), stride, searched);
        if (findings.empty()) continue;
        found += "glyph " + std::string(form) + " of characters " + std::to_string(at) + " to " +
                 std::to_string(at + kPieceLength - 1) + " of a " + std::to_string(glyphs.count) +
                 "-character text in\n" + live_heap::describe(findings);
      }
    }
    return found;
  }

  // The searched blocks holding the astral text in UTF-8, UTF-16 or hex,
  // described.
  static std::string copiesOfTheAstralText(live_heap::Searched searched) {
    char utf8[4];
    char hex[8];
    kAstralText.copy(utf8, sizeof utf8);
    kAstralHex.copy(hex, sizeof hex);
    const struct {
      const char* form;
      std::string_view needle;
    } forms[] = {{"UTF-8", {utf8, sizeof utf8}}, {"UTF-16", {kAstralUtf16, sizeof kAstralUtf16}}, {"hex", {hex, sizeof hex}}};
    std::string found;
    for (const auto& [form, needle] : forms) {
      const std::vector<live_heap::Finding> findings = live_heap::blocksHolding(needle, searched);
      if (!findings.empty()) found += form + std::string(" form of the astral text in\n") + live_heap::describe(findings);
    }
    return found;
  }

  std::unique_ptr<veilhost::Plugin> plugin_;
  std::string sm2KeyText_;
  std::vector<std::shared_ptr<veilhost::WindowSurface>> surfaces_;
};

TEST_P(TypedTextMemory, NoCopyKeptNorFreedUnwiped) {
  const struct {
    const char* what;
    std::string_view typed;
    bool plainText;
    bool outputCheck;
  } cases[] = {
      {"short text, masked field", kShortText, false, true},
      {"long text, masked field", kLongText, false, true},
      {"20-character text, masked field", kMiddleText, false, true},
      {"long text, plain field", kLongText, true, true},
      {"long text, masked field, no output-time pattern", kLongText, false, false},
  };
  const std::optional<veilhost::Key> backspace = veilhost::namedKey("backspace");
  ASSERT_TRUE(backspace);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<veilhost::Instance> instance = openInstance(c.plainText, c.outputCheck);
    veilhost::ScriptObject page = instance->scriptableObject();
    ASSERT_TRUE(page);
    // Each key matches, scores and redraws the text as it then stands; the
    // space that follows is refused by the allowed-text pattern, in the
    // hosted field after matching the whole text it would make.
    EXPECT_EQ(copiesFreedBy([&] {
                instance->typeText(c.typed);
                instance->typeText(" ");
              }),
              "")
        << "while typing";
    // The search sees the text where the field keeps it while it is typed.
    EXPECT_NE(copiesOfTheTexts(), "");
    EXPECT_EQ(copiesFreedBy([&] { runOutputs(page, c.typed, c.outputCheck); }), "") << "while producing the outputs";
    // The SM2 outputs read the text, then stop for want of the page's key.
    page.setProperty("input13", Value::string(""));
    EXPECT_EQ(copiesFreedBy([&] {
                for (const char* method : {"get_output19", "get_output21", "get_output22"}) {
                  EXPECT_FALSE(page.invoke(method).hasResult) << method;
                }
              }),
              "")
        << "when an output stops for want of a setting";
    page.setProperty("input13", Value::string(sm2KeyText_));

    EXPECT_EQ(copiesAfter([&] { EXPECT_TRUE(page.invoke("ClearSeCtrl").answered); }), "") << "after ClearSeCtrl";
    EXPECT_EQ(page.invoke("get_output3").result, Value::int32(0));

    // The hosted field refuses to delete the last character, which the
    // allowed-text pattern needs; one character is no piece of the text.
    instance->typeText(c.typed);
    EXPECT_EQ(copiesAfter([&] {
                for (std::size_t i = 0; i < c.typed.size(); ++i) instance->press(*backspace);
              }),
              "")
        << "after deleting the text key by key";
    EXPECT_LE(page.invoke("get_output3").result.intValue(), 1);
    EXPECT_TRUE(page.invoke("ClearSeCtrl").answered);

    instance->typeText(c.typed);
    runOutputs(page, c.typed, c.outputCheck);
    instance->focus(false);
    page.release();
    EXPECT_EQ(copiesAfter([&] { EXPECT_EQ(instance->destroy(), NPERR_NO_ERROR); }), "") << "after NPP_Destroy";
  }
  plugin_->shutdown();
  EXPECT_EQ(copiesOfTheTexts(), "") << "after NP_Shutdown";
  EXPECT_TRUE(live_heap::tracksEveryBlock());
  // The plug-in never turned on the stand-ins' recording.
  EXPECT_TRUE(appkit_seam::keyEvents().empty());
  EXPECT_TRUE(appkit_seam::calls().empty());
  EXPECT_TRUE(carbon_seam::calls().empty());
}

// Editing in place: clicks, drags that select, typing over a selection,
// caret moves, deletes both ways, caret blinks, drawings and focus changes
// free no piece of the text unwiped, in a masked and a plain field.
TEST_P(TypedTextMemory, EditingFreesNoTypedText) {
  std::vector<veilhost::Key> editKeys;
  for (const char* name : {"left", "left", "right", "up", "down", "delete", "backspace"}) {
    const std::optional<veilhost::Key> key = veilhost::namedKey(name);
    ASSERT_TRUE(key) << name;
    editKeys.push_back(*key);
  }
  for (bool plainText : {false, true}) {
    SCOPED_TRACE(plainText ? "plain field" : "masked field");
    std::unique_ptr<veilhost::Instance> instance = openInstance(plainText, true);
    veilhost::ScriptObject page = instance->scriptableObject();
    ASSERT_TRUE(page);
    instance->typeText(kLongText);
    EXPECT_EQ(copiesFreedBy([&] {
                instance->mouseDown(40, 15);
                instance->mouseDragged(120, 15);
                instance->mouseUp(120, 15);
                instance->typeText("Q");
                for (const veilhost::Key& key : editKeys) instance->press(key);
                instance->mouseDown(5, 15);
                instance->mouseUp(5, 15);
                instance->typeText(kShortText);
                veilhost::Browser::get().advance(2000);
                instance->focus(false);
                veilhost::Browser::get().advance(1000);
                instance->focus(true);
                veilhost::Browser::get().advance(600);
              }),
              "")
        << "while editing";
    EXPECT_TRUE(page.invoke("ClearSeCtrl").answered);
    page.release();
    EXPECT_EQ(copiesAfter([&] { EXPECT_EQ(instance->destroy(), NPERR_NO_ERROR); }), "") << "after NPP_Destroy";
  }
  plugin_->shutdown();
  EXPECT_TRUE(live_heap::tracksEveryBlock());
}

// Key events bring the characters in: the host's event strings, the hosted
// field's own key events and whatever reads the first character are freed
// wiped, whether an event carries several characters (an input method, a
// paste) or one that takes two UTF-16 units.
TEST_P(TypedTextMemory, KeyEventsFreeNoTypedCharacters) {
  const struct {
    const char* what;
    bool anyText;  // no allowed-text pattern: the hosted field takes the astral character
  } fields[] = {
      {"printable ASCII allowed", false},
      {"any text allowed", true},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.what);
    std::unique_ptr<veilhost::Instance> instance = openInstance(false, false, f.anyText);
    veilhost::ScriptObject page = instance->scriptableObject();
    ASSERT_TRUE(page);
    // The hosted field takes the whole event; the self-drawn one its first
    // character only.
    // 20 characters fit a UTF-16 text's inline room, 41 do not; 205 and 410
    // outgrow one heap block after another when added one by one.
    for (std::string_view characters : {kMiddleText, kLongText, std::string_view(kLongText5.data(), kLongText5.size()),
                                        std::string_view(kLongText10.data(), kLongText10.size())}) {
      EXPECT_EQ(copiesFreedBy([&] { instance->press(veilhost::keyForCharacter(characters)); }), "")
          << "an event of " << characters.size() << " characters";
      EXPECT_GE(page.invoke("get_output3").result.intValue(), 1);
      EXPECT_TRUE(page.invoke("ClearSeCtrl").answered);
    }

    {
      live_heap::Quarantine freedByTyping;
      instance->typeText(kAstralText);
      freedByTyping.close();
      EXPECT_EQ(copiesOfTheAstralText(live_heap::Searched::FreedOnly), "") << "while typing the astral text";
    }
    {
      live_heap::Quarantine freedByClosing;
      EXPECT_TRUE(page.invoke("ClearSeCtrl").answered);
      page.release();
      EXPECT_EQ(instance->destroy(), NPERR_NO_ERROR);
      freedByClosing.close();
      EXPECT_EQ(copiesOfTheAstralText(live_heap::Searched::LiveAndFreed), "") << "after ClearSeCtrl and NPP_Destroy";
      EXPECT_EQ(copiesOfTheTexts(), "") << "after ClearSeCtrl and NPP_Destroy";
    }
  }
  plugin_->shutdown();
  EXPECT_TRUE(live_heap::tracksEveryBlock());
}

// The UTF-16 copies of the text that reading it makes (a text this short
// sits inside the object that holds it) leave nothing in the stack frames
// the plug-in returns from, whichever output reads it; nor does the typing.
TEST_P(TypedTextMemory, ReadingTheTextLeavesNoUtf16CopyInDeadFrames) {
  static constexpr char16_t kShortUtf16[] = u"S3cret!Zq";
  static_assert(std::size(kShortUtf16) == kShortText.size() + 1);
  const std::string_view utf16(reinterpret_cast<const char*>(kShortUtf16), 2 * kShortText.size());
  for (bool plainText : {false, true}) {
    SCOPED_TRACE(plainText ? "plain field" : "masked field");
    std::unique_ptr<veilhost::Instance> instance = openInstance(plainText, true);
    veilhost::ScriptObject page = instance->scriptableObject();
    ASSERT_TRUE(page);
    // Three units in a row, and on a two-byte boundary of the text.
    EXPECT_FALSE(dead_stack::leftBehind([&] { instance->typeText(kShortText); }, {utf16}, 6)) << "typing";
    for (const char* method : {"get_output3", "get_output5", "get_output8", "get_output1", "get_output2",
                               "get_output9", "get_output10", "get_output11", "get_output13", "get_output14",
                               "get_output15", "get_output17", "get_output18", "get_output19", "get_output21",
                               "get_output22"}) {
      SCOPED_TRACE(method);
      EXPECT_FALSE(dead_stack::leftBehind([&] { page.invoke(method, {Value::int32(4)}); }, {utf16}, 6));
    }
    EXPECT_EQ(page.invoke("get_output3").result, Value::int32(static_cast<int32_t>(kShortText.size())));
    EXPECT_TRUE(page.invoke("ClearSeCtrl").answered);
    page.release();
    EXPECT_EQ(instance->destroy(), NPERR_NO_ERROR);
  }
  plugin_->shutdown();
}

INSTANTIATE_TEST_SUITE_P(BothModes, TypedTextMemory, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
