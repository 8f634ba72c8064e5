// The plug-in's entry points and instance life cycle, driven through the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/user_agent.h"
#include "support/plugin_harness.h"

namespace {

using testing_support::PluginHarness;
using veilhost::Answer;
using veilhost::Browser;

using EntryPoints = PluginHarness;
using Lifecycle = PluginHarness;

// The size the plug-in writes into its function table must equal the table type's own size, and
// each slot from newp through setvalue must be offered.
TEST_F(EntryPoints, TableSizeVersionAndSlots) {
  const NPPluginFuncs& f = plugin->functions();
  EXPECT_EQ(f.size, sizeof(NPPluginFuncs));
  EXPECT_EQ(f.version, 11);
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::newp));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::destroy));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::setwindow));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::newstream));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::destroystream));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::asfile));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::writeready));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::write));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::print));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::event));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::urlnotify));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::getvalue));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::setvalue));
  // javaClass and everything after setvalue stay as the host left them.
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::javaClass));
  // These use wasWritten rather than offers: the rule checked is that the plug-in leaves these
  // slots untouched, not just that it offers nothing in them.
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::gotfocus));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::lostfocus));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::urlredirectnotify));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::clearsitedata));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::getsiteswithdata));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::didComposite));
}

// The mode an instance takes, and what it answers, over system version and
// host capabilities.
struct ModeCase {
  const char* name;
  // The system version, set through gestalt_seam before the instance is made, since the mode is
  // checked right after NPP_New.
  int major, minor;
  // The host's answers to four capability questions; the rows show that Answer::Error, a question
  // that itself fails, is treated like Answer::No.
  Answer coreAnimation, coreGraphics, carbon, cocoa;
  NPError expectedNew;
  // std::nullopt expects the instance to report no model at all, as opposed to one of the numbered
  // ones.
  std::optional<intptr_t> drawingModel, eventModel;
  // Checked only when NPP_New succeeds, since a failed instance is never asked for its object.
  bool hasObject;
};

// Traced by row: on 10.12 with every answer yes, the instance takes drawing model 3 and event
// model 1. On 10.13 or 11.0, or with the Core Animation answer no or failing, it takes drawing
// model 1 instead. When the Cocoa answer is no or fails, NPP_New returns 8 with no event model,
// yet the drawing model is already set.
const ModeCase kModeCases[] = {
    {"10.12 with Core Animation", 10, 12, Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes, 0, 3, 1, true},
    {"10.13 falls to CoreGraphics", 10, 13, Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes, 0, 1, 1, true},
    {"11.0 falls to CoreGraphics", 11, 0, Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes, 0, 1, 1, true},
    {"10.12 without Core Animation", 10, 12, Answer::No, Answer::Yes, Answer::Yes, Answer::Yes, 0, 1, 1, true},
    {"capability question failing counts as no", 10, 12, Answer::Error, Answer::Yes, Answer::Yes, Answer::Yes, 0,
     1, 1, true},
    {"Carbon only", 10, 15, Answer::Yes, Answer::No, Answer::Yes, Answer::No, 0, std::nullopt, 0, false},
    {"Core Animation without Cocoa events", 10, 12, Answer::Yes, Answer::Yes, Answer::Yes, Answer::No, 8, 3,
     std::nullopt, false},
    {"CoreGraphics without Cocoa events", 10, 15, Answer::Yes, Answer::Yes, Answer::Yes, Answer::Error, 8, 1,
     std::nullopt, false},
    {"Carbon without Carbon events", 10, 15, Answer::Yes, Answer::No, Answer::No, Answer::Yes, 8, std::nullopt,
     std::nullopt, false},
    {"Carbon events question failing", 10, 15, Answer::Yes, Answer::Error, Answer::Error, Answer::Yes, 8,
     std::nullopt, std::nullopt, false},
};

// Lets gtest print a row by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeTable : public PluginHarness, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTable, ModesAndAnswers) {
  const ModeCase& c = GetParam();
  gestalt_seam::setSystemVersion(c.major, c.minor, 0);
  auto& config = Browser::get().config();
  config.coreAnimation = c.coreAnimation;
  config.coreGraphics = c.coreGraphics;
  config.carbon = c.carbon;
  config.cocoa = c.cocoa;

  veilhost::Instance& instance = newInstance({{"input4", "12"}});
  EXPECT_EQ(instance.newResult(), c.expectedNew);
  EXPECT_EQ(instance.drawingModel(), c.drawingModel);
  EXPECT_EQ(instance.eventModel(), c.eventModel);
  if (c.expectedNew != NPERR_NO_ERROR) {
    // Everything made for the failed instance is released before NPP_New returns.
    EXPECT_EQ(instance.npp()->pdata, nullptr);
    // No object made for the failed instance is left alive in the host's count.
    EXPECT_EQ(Browser::get().leaks().liveObjects, 0u);
    return;
  }
  NPObject* obj = nullptr;
  EXPECT_EQ(instance.getValue(NPPVpluginScriptableNPObject, &obj), NPERR_NO_ERROR);
  EXPECT_EQ(obj != nullptr, c.hasObject);
  if (obj != nullptr) {
    EXPECT_EQ(object(instance)->m_maxlength, 12) << "the embed parameters reach the object";
    Browser::get().table()->releaseobject(obj);
  }
}

// gtest test names may hold only letters, digits and underscores, so each other character becomes
// '_'; "10.12 with Core Animation" becomes "10_12_with_Core_Animation".
INSTANTIATE_TEST_SUITE_P(Lifecycle, ModeTable, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast to unsigned char keeps a negative char from reaching
                             // std::isalnum, which is undefined for such values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// This is the "Core Animation without Cocoa events" row, so NPP_New fails. Exactly one setValue
// call is recorded, the drawing model, which shows it was set before the Cocoa question and that
// nothing else was set after the failure.
TEST_F(Lifecycle, CoreAnimationSetsTheDrawingModelBeforeAskingForCocoa) {
  gestalt_seam::setSystemVersion(10, 12, 0);
  Browser::get().config().cocoa = Answer::No;
  newInstance();
  const auto& calls = Browser::get().setValueCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].variable, NPPVpluginDrawingModel);
  EXPECT_EQ(calls[0].value, NPDrawingModelCoreAnimation);
}

// The plug-in does not act on setvalue's result: an error from the host still leaves NPP_New
// succeeding.
TEST_F(Lifecycle, FailingSetValueIsNotNoticed) {
  Browser::get().config().setValueResult = NPERR_GENERIC_ERROR;
  veilhost::Instance& instance = newInstance();
  EXPECT_EQ(instance.newResult(), NPERR_NO_ERROR);
}

// The cases run in order against one shared buffer. The nullopt case expects the 4095 'u's left by
// the case before it, so reordering the cases breaks that expectation.
TEST_F(Lifecycle, UserAgentCopies) {
  auto& config = Browser::get().config();
  struct Case {
    std::optional<std::string> agent;
    std::string expected;  // g_uabuf afterwards
  } cases[] = {
      {std::string("short agent"), "short agent"},
      {std::string(5000, 'u'), std::string(4095, 'u')},  // cut at 4095, the rest zero
      {std::nullopt, std::string(4095, 'u')},             // no text leaves the buffer as it was
      {std::string(""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.size());
    config.userAgent = c.agent;
    newInstance();
    // strnlen bounds the read by the buffer's size, so a buffer missing its terminator could not
    // be read past its end.
    EXPECT_EQ(std::string(veilfield::g_uabuf, strnlen(veilfield::g_uabuf, sizeof veilfield::g_uabuf)), c.expected);
    EXPECT_EQ(veilfield::g_uabuf[sizeof veilfield::g_uabuf - 1], '\0');
  }
}

// The ASCII copy of the user agent is made once, by the first CoreGraphics
// instance that gets one, and let go at shutdown.
TEST_F(Lifecycle, UserAgentStringKeptOnceUntilShutdown) {
  auto& config = Browser::get().config();
  auto kept = [] {
    std::string utf8;
    if (veilfield::browserUAString != nullptr) veilfield::browserUAString->toUTF8String(utf8);
    return utf8;
  };
  // On 10.12 with every answer yes, the instance takes the Core Animation mode (see the table),
  // which keeps no copy of the user agent.
  gestalt_seam::setSystemVersion(10, 12, 0);
  config.userAgent = std::string("core animation");
  newInstance();
  EXPECT_EQ(veilfield::browserUAString, nullptr) << "a Core Animation instance keeps none";
  // 10.15 falls to the CoreGraphics mode, the only one that keeps the copy.
  gestalt_seam::setSystemVersion(10, 15, 7);
  config.userAgent = std::nullopt;
  newInstance();
  EXPECT_EQ(veilfield::browserUAString, nullptr) << "nor does a host that answers no text";
  config.userAgent = std::string("first");
  newInstance();
  EXPECT_EQ(kept(), "first");
  config.userAgent = std::string("second");
  newInstance();
  // The second CoreGraphics instance does not replace the copy: the first agent is kept while the
  // shared buffer follows the latest one.
  EXPECT_EQ(kept(), "first");
  EXPECT_EQ(std::string(veilfield::g_uabuf), "second") << "the buffer follows every instance";
  // Instances are destroyed before shutdown, and shutdown is what lets go of the kept copy.
  for (auto& i : instances) i->destroy();
  plugin->shutdown();
  EXPECT_EQ(veilfield::browserUAString, nullptr);
}

// The names are resolved by the first object made in the process; start from
// an unresolved state so the count does not depend on what ran before.
TEST_F(Lifecycle, IdentifiersAreResolvedOncePerProcess) {
  veilfield::identifiersInitialized = false;
  newInstance();
  page(*instances.back());
  newInstance();
  page(*instances.back());
  // Two objects are made, yet only two lookups happen in total, one for methods and one for
  // properties, both from the first object; the second reuses the resolved names.
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::getstringidentifiers), 2);  // methods, then properties
}

TEST_F(Lifecycle, GetValueAndSetValueAnswers) {
  veilhost::Instance& instance = newInstance();
  void* answer = nullptr;
  EXPECT_EQ(instance.getValue(NPPVpluginDrawingModel, &answer), NPERR_GENERIC_ERROR);
  EXPECT_EQ(instance.getValue(NPPVpluginNameString, &answer), NPERR_GENERIC_ERROR);
  EXPECT_EQ(instance.getValue(NPPVpluginCoreAnimationLayer, &answer), NPERR_NO_ERROR);
  EXPECT_EQ(instance.setValue(NPNVWindowNPObject, nullptr), NPERR_GENERIC_ERROR);
  EXPECT_EQ(instance.setValue(NPNVsupportsCocoaBool, nullptr), NPERR_GENERIC_ERROR);

  // Each hand-out of the object gives the host a reference of its own.
  NPObject* first = nullptr;
  NPObject* second = nullptr;
  ASSERT_EQ(instance.getValue(NPPVpluginScriptableNPObject, &first), NPERR_NO_ERROR);
  ASSERT_EQ(instance.getValue(NPPVpluginScriptableNPObject, &second), NPERR_NO_ERROR);
  EXPECT_EQ(first, second);
  // Both hand-outs return the same object. Releasing both brings the count back to the record's
  // single reference.
  EXPECT_EQ(first->referenceCount, 3u);  // the record's and two hand-outs
  Browser::get().table()->releaseobject(first);
  Browser::get().table()->releaseobject(second);
}

TEST_F(Lifecycle, Streams) {
  veilhost::Instance& instance = newInstance();
  NPStream stream{};
  uint16_t stype = NP_NORMAL;
  EXPECT_EQ(instance.newStream(stream, "text/plain", false, &stype), NPERR_NO_ERROR);
  // The stream type is changed to NP_ASFILEONLY, and writeReady and write both accept zero bytes.
  EXPECT_EQ(stype, NP_ASFILEONLY);
  EXPECT_EQ(instance.writeReady(stream), 0);
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(instance.write(stream, 0, bytes), 0);
  EXPECT_EQ(instance.destroyStream(stream, 0), NPERR_NO_ERROR);
  // These calls give no result to check; the test only requires that they return.
  instance.streamAsFile(stream, "/tmp/x");
  instance.print(nullptr);
  instance.urlNotify("about:blank", 0, nullptr);
}

TEST_F(Lifecycle, CarbonInstanceHasNoObjectAndHandlesNoEvents) {
  // With CoreGraphics answered no, the instance takes the Carbon-only mode from the table.
  Browser::get().config().coreGraphics = Answer::No;
  veilhost::Instance& instance = newInstance();
  ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
  // Preset to a non-null value so the test can tell that getValue wrote a null rather than leaving
  // the pointer alone.
  NPObject* obj = reinterpret_cast<NPObject*>(0x1);
  EXPECT_EQ(instance.getValue(NPPVpluginScriptableNPObject, &obj), NPERR_NO_ERROR);
  EXPECT_EQ(obj, nullptr);
  // Both return 0, meaning the event is not handled, and the object is never retained.
  EXPECT_EQ(instance.focus(true), 0);
  EXPECT_EQ(instance.press(veilhost::namedKey("tab").value()), 0);
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::retainobject), 0);
}

TEST_F(Lifecycle, ObjectOutlivesTheInstance) {
  veilhost::Instance& instance = newInstance();
  veilhost::ScriptObject& obj = page(instance);
  instance.typeText("abc");
  ASSERT_EQ(obj.invoke("get_output3").result.intValue(), 3);
  // After destroy, the page's reference keeps the object alive: the length reads 0, get_output1
  // gives no result, and a property write is still accepted.
  instance.destroy();
  // The page still holds the object: it answers, with no text source left.
  auto length = obj.invoke("get_output3");
  EXPECT_TRUE(length.answered);
  EXPECT_EQ(length.result.intValue(), 0);
  EXPECT_TRUE(obj.invoke("ClearSeCtrl").answered);
  EXPECT_FALSE(obj.invoke("get_output1").hasResult);
  EXPECT_TRUE(obj.setProperty("input15", veilhost::Value::int32(0x336699)));
}

TEST_F(Lifecycle, EntryPointsTolerateAnInstanceWithoutRecord) {
  const NPPluginFuncs& f = plugin->functions();
  // A zeroed NPP_t has a null pdata, so every entry point below meets an instance that has no
  // record.
  NPP_t bare{};
  NPWindow window{};
  NPCocoaEvent event{};
  event.type = NPCocoaEventFocusChanged;
  void* answer = nullptr;
  EXPECT_EQ(f.setwindow(&bare, &window), NPERR_NO_ERROR);
  EXPECT_EQ(f.event(&bare, &event), 0);
  // getvalue fails in this case and leaves the answer null.
  EXPECT_NE(f.getvalue(&bare, NPPVpluginScriptableNPObject, &answer), NPERR_NO_ERROR);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(f.destroy(&bare, nullptr), NPERR_NO_ERROR);
  // A null NPP itself is also accepted by destroy and event.
  EXPECT_EQ(f.destroy(nullptr, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(f.event(nullptr, &event), 0);
}

TEST_F(Lifecycle, ObjectCreationFailing) {
  Browser::get().config().createObjectFails = true;
  veilhost::Instance& instance = newInstance({{"input4", "5"}});
  // The failed object creation does not fail NPP_New.
  ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
  NPObject* obj = reinterpret_cast<NPObject*>(0x1);
  EXPECT_EQ(instance.getValue(NPPVpluginScriptableNPObject, &obj), NPERR_NO_ERROR);
  EXPECT_EQ(obj, nullptr);
  instance.typeText("ab");  // keys without an object refuse every character
  EXPECT_EQ(record(instance)->typedText.length(), 0);
  // Once the host can make objects again, the object is made on request.
  Browser::get().config().createObjectFails = false;
  veilhost::ScriptObject& later = page(instance);
  ASSERT_TRUE(later.get() != nullptr);
  // The object made later on request holds 100, not the embed's 5, because the parameters are not
  // kept for it.
  EXPECT_EQ(later.getProperty("input4").result.intValue(), 100) << "made on request, without the parameters";
}

// A host table that offers fewer calls: the plug-in calls only what it offers
// (the host records any call outside the table as a problem).
TEST_F(Lifecycle, ShortHostTable) {
  // The offered table ends just before the uagent slot, so neither uagent nor getvalue can be
  // called.
  Browser::get().offerTableSize(offsetof(NPNetscapeFuncs, uagent));  // no user agent and nothing after it
  veilhost::Instance& instance = newInstance();
  // Without getvalue no capability question can be asked, so the instance is refused and neither
  // call is attempted.
  EXPECT_EQ(instance.newResult(), NPERR_INCOMPATIBLE_VERSION_ERROR) << "no capability question can be asked";
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::uagent), 0);
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::getvalue), 0);
}

TEST_F(Lifecycle, WithdrawnTimerAndUserAgentCalls) {
  Browser::get().withdraw(&NPNetscapeFuncs::uagent);
  Browser::get().withdraw(&NPNetscapeFuncs::scheduletimer);
  veilhost::Instance& instance = newInstance();
  ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
  instance.focus(true);
  // With scheduletimer withdrawn, focusing starts no timer and the caret stays off; unfocusing
  // then has no timer to unschedule.
  EXPECT_EQ(record(instance)->blinkTimer, 0u);
  EXPECT_FALSE(record(instance)->caretOn);
  instance.focus(false);
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::unscheduletimer), 0);
}

TEST_F(Lifecycle, DestroyStopsTheBlinkTimer) {
  veilhost::Instance& instance = newInstance();
  instance.focus(true);
  // Focusing starts the blink timer. Destroying the instance unschedules it exactly once, and no
  // timer is left at destroy.
  ASSERT_NE(record(instance)->blinkTimer, 0u);
  instance.destroy();
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::unscheduletimer), 1);
  EXPECT_EQ(Browser::get().leaks().timersLeftAtDestroy, 0u);
}

}  // namespace
