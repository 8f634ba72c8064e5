// The host driving a plug-in through its entry points: the fake plug-in of
// this folder, loaded like any other.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/browser.h"
#include "host/instance.h"
#include "host/plugin.h"

namespace veilhost {
namespace {

class HostedPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The browser is one process-wide object shared by every test here, so its records are reset
    // before each load; its timer clock is not rewound, which is why the timer test measures from
    // now().
    b.reset();
    std::string error;
    // On failure load returns null and fills error, which the assertion prints.
    plugin = Plugin::load(VEIL_FAKE_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    // The plug-in must be started before any instance is made from it.
    ASSERT_EQ(plugin->start(), NPERR_NO_ERROR);
  }

  // Makes an instance with a window and fetches its object.
  void open(std::vector<EmbedParam> params = {}) {
    InstanceOptions options;
    options.params = std::move(params);
    // newInstance hands the parameters to NPP_New; alive() is false if NPP_New failed, so open()
    // only suits tests that expect success.
    instance = plugin->newInstance(options);
    ASSERT_TRUE(instance->alive());
    object = instance->scriptableObject();
    ASSERT_TRUE(object);
  }

  // What the fake plug-in saw since the last look.
  std::string seen() { return object.invoke("log").result.stringValue(); }

  // Destroys, lets the page drop its object, shuts down; then nothing may be left.
  void closeAndExpectClean() {
    // Teardown order matters: the instance goes first, then the page's reference to the object,
    // which can outlive NPP_Destroy, and only then the plug-in, so leaks are counted after every
    // owner has let go.
    instance->destroy();
    object.release();
    plugin->shutdown();
    EXPECT_FALSE(b.leaks().any()) << b.leaks().describe();
    // The streamed message is evaluated only when the expectation fails, so front() is read only
    // from a non-empty list.
    EXPECT_TRUE(b.problems().empty()) << b.problems().all().front();
  }

  Browser& b = Browser::get();
  std::unique_ptr<Plugin> plugin;
  std::unique_ptr<Instance> instance;
  // Held by value; open() fills it and closeAndExpectClean releases it.
  ScriptObject object;
};

TEST_F(HostedPlugin, EntryPointTableShowsWhatThePluginWrote) {
  const NPPluginFuncs& f = plugin->functions();
  // The table must report its full size, so every slot the host reads lies inside what the plug-in
  // filled.
  EXPECT_EQ(f.size, sizeof(NPPluginFuncs));
  EXPECT_EQ(f.version, 11);
  // A slot the plug-in wrote and a slot it offers are checked separately; here newp and setvalue
  // count as both.
  EXPECT_TRUE(plugin->wasWritten(&NPPluginFuncs::newp));
  EXPECT_TRUE(plugin->offers(&NPPluginFuncs::setvalue));
  // The fake leaves print, javaClass and everything after setvalue alone.
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::print));
  EXPECT_FALSE(plugin->offers(&NPPluginFuncs::print));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::javaClass));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::gotfocus));
  EXPECT_FALSE(plugin->wasWritten(&NPPluginFuncs::didComposite));

  open();
  instance->print(nullptr);  // not offered: skipped
  closeAndExpectClean();
}

TEST_F(HostedPlugin, NewPassesParametersAndRecordsModels) {
  // Set before open() so that the user agent read during the instance's life is this one.
  b.config().userAgent = "UA/1";
  // Names and values may be absent; the fake logs an absent one as "(null)", as the expected log
  // shows.
  open({{"input4", "16"}, {std::nullopt, "x"}, {"y", std::nullopt}});
  EXPECT_EQ(instance->newResult(), NPERR_NO_ERROR);
  EXPECT_EQ(instance->drawingModel(), NPDrawingModelCoreGraphics);
  EXPECT_EQ(instance->eventModel(), NPEventModelCocoa);
  EXPECT_EQ(seen(), "param input4=16;param (null)=x;param y=(null)");
  EXPECT_EQ(object.getProperty("useragent").result, Value::string("UA/1"));
  closeAndExpectClean();
}

TEST_F(HostedPlugin, FailedNewLeavesNothingBehind) {
  // With the browser refusing the Cocoa event model, the fake fails NPP_New with an
  // incompatible-version error.
  b.config().cocoa = Answer::No;
  // Made directly rather than through open(), whose assertions need a live instance.
  instance = plugin->newInstance();
  EXPECT_EQ(instance->newResult(), NPERR_INCOMPATIBLE_VERSION_ERROR);
  EXPECT_FALSE(instance->alive());
  EXPECT_EQ(instance->npp()->pdata, nullptr);
  EXPECT_FALSE(instance->drawingModel());
  EXPECT_FALSE(instance->scriptableObject());
  // Even a failed NPP_New must leave no leaked memory, objects or reported problems.
  closeAndExpectClean();
}

TEST_F(HostedPlugin, PageValuesRoundTrip) {
  open();
  // The cases reach the edges: the smallest int32, an empty string, a string of length 3 with an
  // embedded NUL, bytes that are not UTF-8, and null.
  const Value cases[] = {Value::int32(5),          Value::int32(INT32_MIN),        Value::number(2.5),
                         Value::boolean(true),     Value::boolean(false),          Value::string(""),
                         Value::string("abc"),     Value::string(std::string("a\0b", 3)),
                         Value::string("\xff\xfe"), Value::null()};
  for (const Value& v : cases) {
    SCOPED_TRACE(describe(v));
    // Each value goes both ways: as an argument echoed back by a method, and through the value
    // property.
    CallResult echoed = object.invoke("echo", {v});
    EXPECT_TRUE(echoed.answered);
    EXPECT_TRUE(echoed.hasResult);
    EXPECT_EQ(echoed.result, v);
    EXPECT_TRUE(object.setProperty("value", v));
    EXPECT_EQ(object.getProperty("value").result, v);
  }
  // Every string result was released by the host.
  EXPECT_EQ(b.leaks().memoryBlocks, 0u);
  closeAndExpectClean();
}

TEST_F(HostedPlugin, NoResultLeavesTheSlotUntouched) {
  open();
  // Methods and properties are separate name spaces: echo is only a method and value only a
  // property.
  EXPECT_TRUE(object.hasMethod("echo"));
  EXPECT_FALSE(object.hasMethod("value"));
  EXPECT_TRUE(object.hasProperty("value"));
  EXPECT_FALSE(object.hasProperty("echo"));

  CallResult none = object.invoke("none");
  EXPECT_TRUE(none.answered);
  EXPECT_FALSE(none.hasResult);
  // In a fresh instance nothing has set value yet, so the get is answered but gives no result.
  CallResult unset = object.getProperty("value");
  EXPECT_TRUE(unset.answered);
  EXPECT_FALSE(unset.hasResult);
  // An unknown name is not answered at all, unlike none, which is answered without a result.
  CallResult unknown = object.invoke("nope");
  EXPECT_FALSE(unknown.answered);
  EXPECT_FALSE(unknown.hasResult);
  EXPECT_FALSE(object.setProperty("nope", Value::int32(1)));
  closeAndExpectClean();
}

TEST_F(HostedPlugin, EvaluateRunsOnTheWindowObject) {
  open();
  // Set before the call so the browser's evaluate hands this string to the plug-in; the final leak
  // check shows whether the plug-in released it.
  b.config().evaluateResult = Value::string("a result the plug-in must release");
  EXPECT_EQ(object.invoke("evaluate", {Value::string("go(\"x\")")}).result, Value::int32(1));
  ASSERT_EQ(b.evaluations().size(), 1u);
  EXPECT_EQ(b.evaluations()[0].script, "go(\"x\")");
  EXPECT_TRUE(b.evaluations()[0].onWindowObject);
  EXPECT_EQ(b.evaluations()[0].npp, instance->npp());

  // With no window object given, the fake returns -1 and never reaches evaluate, so the count
  // stays at one.
  b.config().windowObject = Answer::No;
  EXPECT_EQ(object.invoke("evaluate", {Value::string("x")}).result, Value::int32(-1));
  EXPECT_EQ(b.evaluations().size(), 1u);
  closeAndExpectClean();
}

TEST_F(HostedPlugin, EvaluateHookMayCallBackIntoTheObject) {
  open();
  // A window is needed, otherwise the inner invalidation would never produce a draw.
  instance->setWindow(100, 20);
  const std::size_t drawsBefore = instance->draws().size();
  CallResult inner;
  std::size_t drawsInside = 0;
  // The hook runs inside the browser's evaluate, that is, while the outer invoke is still in
  // progress, so both invokes re-enter the object.
  b.onEvaluate([&](const Evaluation&) {
    inner = object.invoke("echo", {Value::int32(7)});
    object.invoke("invalidate");
    drawsInside = instance->draws().size();
  });
  object.invoke("evaluate", {Value::string("callback()")});
  EXPECT_EQ(inner.result, Value::int32(7));
  // The invalidation made inside waited for the outer call to return.
  EXPECT_EQ(drawsInside, drawsBefore);
  EXPECT_EQ(instance->draws().size(), drawsBefore + 1);
  closeAndExpectClean();
}

TEST_F(HostedPlugin, InvalidationsArriveAsOneDrawAfterTheCall) {
  open();
  object.invoke("invalidate");  // no window yet: nothing is drawn
  EXPECT_TRUE(instance->draws().empty());
  // Setting the window draws once; without a context provider the draw gets a null context.
  EXPECT_EQ(instance->setWindow(200, 40), NPERR_NO_ERROR);
  ASSERT_EQ(instance->draws().size(), 1u);
  const DrawRecord& d = instance->draws()[0];
  EXPECT_EQ(d.width, 200);
  EXPECT_EQ(d.height, 40);
  EXPECT_EQ(d.context, nullptr);
  EXPECT_EQ(d.answer, 1);

  static int contextStandIn = 0;
  CGContextRef fakeContext = reinterpret_cast<CGContextRef>(&contextStandIn);
  // The fake logs a draw with a context as "draw context", unlike "draw nocontext" in the timer
  // test.
  instance->setDrawingContextProvider([&](Instance&) { return fakeContext; });
  // Drains the log so the next look holds only the draw.
  seen();
  object.invoke("invalidate");
  EXPECT_EQ(seen(), "draw context 0 0 200 40");

  // With auto-draw off, an invalidation is only recorded and counted as a forced redraw;
  // clearRecords zeroes the earlier draws so the counts below start from nothing.
  instance->setAutoDraw(false);
  instance->clearRecords();
  object.invoke("invalidate");
  EXPECT_EQ(instance->invalidations().size(), 1u);
  EXPECT_EQ(instance->forceRedrawCount(), 1);
  EXPECT_TRUE(instance->draws().empty());
  closeAndExpectClean();
}

TEST_F(HostedPlugin, TimersFireOnTheVirtualClock) {
  open();
  instance->setWindow(50, 10);
  // Drains the log so only the ticks remain.
  seen();
  const int32_t repeating = object.invoke("schedule", {Value::int32(500)}).result.intValue();
  ASSERT_NE(repeating, 0);
  instance->clearRecords();
  const uint64_t start = b.timers().now();  // the clock runs on across tests in one process
  // A 500 ms repeating timer fires at 500, 1000 and 1500 within 1600 ms: three ticks, each
  // followed by a draw.
  b.advance(1600);
  const std::string tick = "tick " + std::to_string(repeating) + ";draw nocontext 0 0 50 10";
  EXPECT_EQ(seen(), tick + ";" + tick + ";" + tick);
  EXPECT_EQ(instance->draws().size(), 3u);

  object.invoke("unschedule", {Value::int32(repeating)});
  // A one-shot 100 ms timer fires once in the next 1000 ms; the unscheduled one no longer ticks.
  const int32_t once = object.invoke("schedule", {Value::int32(100), Value::boolean(false)}).result.intValue();
  b.advance(1000);
  EXPECT_EQ(seen(), "tick " + std::to_string(once) + ";draw nocontext 0 0 50 10");
  // 1600 + 1000 = 2600 ms passed on the virtual clock.
  EXPECT_EQ(b.timers().now() - start, 2600u);
  closeAndExpectClean();
}

TEST_F(HostedPlugin, DestroyDisarmsTimersLeftBehind) {
  open();
  object.invoke("schedule", {Value::int32(500)});
  instance->destroy();
  b.advance(1000);  // nothing left to fire into a dead instance
  EXPECT_EQ(b.leaks().scheduledTimers, 0u);
  // The browser disarms the timer at destroy and counts it as left behind.
  EXPECT_EQ(b.leaks().timersLeftAtDestroy, 1u);
}

TEST_F(HostedPlugin, KeyEventsCarryKeyCodesAndCharacters) {
  open();
  struct Case {
    Key key;
    std::string expected;  // what the fake logs for the key down
  };
  const Case cases[] = {
      {*namedKey("tab"), "keydown 48 U+0009 U+0009 0"},
      {*namedKey("return"), "keydown 36 U+000D U+000D 0"},
      {*namedKey("escape"), "keydown 53 U+001B U+001B 0"},
      {*namedKey("backspace"), "keydown 51 U+007F U+007F 0"},
      {*namedKey("delete"), "keydown 117 U+F728 U+F728 8388608"},
      {*namedKey("left"), "keydown 123 U+F702 U+F702 10485760"},
      {*namedKey("right"), "keydown 124 U+F703 U+F703 10485760"},
      {*namedKey("up"), "keydown 126 U+F700 U+F700 10485760"},
      {*namedKey("down"), "keydown 125 U+F701 U+F701 10485760"},
      {keyForCharacter("a"), "keydown 0 U+0061 U+0061 0"},
      {keyForCharacter("A"), "keydown 0 U+0041 U+0041 131072"},
      {keyForCharacter("!"), "keydown 18 U+0021 U+0021 131072"},
      {keyForCharacter(" "), "keydown 49 U+0020 U+0020 0"},
      {keyForCharacter("\xC3\xA9"), "keydown 0 U+00E9 U+00E9 0"},
      {Key{0, ns_string::WipedString(), std::nullopt, 0}, "keydown 0 empty null 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(instance->keyDown(c.key), 1);
    EXPECT_EQ(instance->keyUp(c.key), 0);
    // The key-up line is the key-down line with its first word swapped, e.g. "keydown 48 U+0009
    // U+0009 0" becomes "keyup 48 U+0009 U+0009 0".
    EXPECT_EQ(seen(), c.expected + ";keyup" + c.expected.substr(std::string("keydown").size()));
  }
  // The two-byte UTF-8 sequence is one character, so typeText sends two down/up pairs, in order.
  instance->typeText("a\xC3\xA9");
  EXPECT_EQ(seen(),
            "keydown 0 U+0061 U+0061 0;keyup 0 U+0061 U+0061 0;keydown 0 U+00E9 U+00E9 0;keyup 0 U+00E9 U+00E9 0");
  closeAndExpectClean();
}

TEST_F(HostedPlugin, MouseAndFocusEvents) {
  open();
  EXPECT_EQ(instance->mouseDown(12.5, 7, 0, 2), 1);
  instance->mouseDragged(40, 7);
  instance->mouseUp(40, 7, 1);
  instance->focus(true);
  instance->focus(false);
  // Events are logged in call order, and the fractional 12.5 arrives unrounded.
  EXPECT_EQ(seen(), "mousedown 12.5 7 0 2;mousedragged 40 7 0 1;mouseup 40 7 1 1;focus 1;focus 0");
  closeAndExpectClean();
}

TEST_F(HostedPlugin, StreamCalls) {
  open();
  NPStream stream{};
  stream.url = "http://example.invalid/a";
  uint16_t stype = NP_NORMAL;
  // The fake overwrites stype through the pointer, asking for the stream as a file.
  EXPECT_EQ(instance->newStream(stream, "text/plain", false, &stype), NPERR_NO_ERROR);
  EXPECT_EQ(stype, NP_ASFILEONLY);
  EXPECT_EQ(instance->writeReady(stream), 4096);
  const uint8_t bytes[] = {'h', 'e', 'l', 'l', 'o'};
  // write returns how many bytes were taken, all five here.
  EXPECT_EQ(instance->write(stream, 0, bytes), 5);
  instance->streamAsFile(stream, "/tmp/a");
  EXPECT_EQ(instance->destroyStream(stream, 0), NPERR_NO_ERROR);
  instance->urlNotify("http://example.invalid/b", 0, nullptr);
  EXPECT_EQ(seen(),
            "newstream text/plain http://example.invalid/a;write 0 hello;asfile /tmp/a;destroystream 0;"
            "urlnotify http://example.invalid/b 0");
  closeAndExpectClean();
}

TEST_F(HostedPlugin, PluginCallsOnlyWhatAShortTableOffers) {
  // The table offered to the plug-in ends just before scheduletimer, so that slot and every later
  // one are missing; evaluate is withdrawn on its own.
  b.offerTableSize(offsetof(NPNetscapeFuncs, scheduletimer));
  b.withdraw(&NPNetscapeFuncs::evaluate);
  open();
  EXPECT_EQ(object.invoke("schedule", {Value::int32(500)}).result, Value::int32(0));
  EXPECT_EQ(object.invoke("evaluate", {Value::string("x")}).result, Value::int32(-1));
  // Both calls return failure values without the browser seeing a call, so the plug-in checked the
  // table before calling.
  EXPECT_EQ(b.callCount(&NPNetscapeFuncs::scheduletimer), 0);
  EXPECT_EQ(b.callCount(&NPNetscapeFuncs::evaluate), 0);
  closeAndExpectClean();
}

TEST_F(HostedPlugin, LeakAccounting) {
  open();
  // The fake takes one block from NPN_MemAlloc without freeing it; describe() names that
  // allocator.
  object.invoke("leak");
  EXPECT_EQ(b.leaks().memoryBlocks, 1u);
  EXPECT_TRUE(b.leaks().any());
  EXPECT_NE(b.leaks().describe().find("NPN_MemAlloc"), std::string::npos);
  object.invoke("unleak");
  // The page still holds the object after NPP_Destroy; releasing it ends it.
  instance->destroy();
  EXPECT_EQ(b.leaks().liveObjects, 1u);
  closeAndExpectClean();
}

// A plain test without the fixture, so it resets the browser itself and opens the library by hand.
TEST(HostedPluginInProcess, EntryPointsCanBeGivenDirectly) {
  Browser& b = Browser::get();
  b.reset();
  void* library = dlopen(VEIL_FAKE_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  EntryPoints entry{reinterpret_cast<NP_InitializeFunc>(dlsym(library, "NP_Initialize")),
                    reinterpret_cast<NP_GetEntryPointsFunc>(dlsym(library, "NP_GetEntryPoints")),
                    reinterpret_cast<NP_ShutdownFunc>(dlsym(library, "NP_Shutdown"))};
  // Without a shutdown entry point no plug-in is made.
  EXPECT_FALSE(Plugin::fromEntryPoints({entry.initialize, entry.getEntryPoints, nullptr}));
  {
    std::unique_ptr<Plugin> direct = Plugin::fromEntryPoints(entry);
    ASSERT_TRUE(direct);
    ASSERT_EQ(direct->start(), NPERR_NO_ERROR);
    std::unique_ptr<Instance> inst = direct->newInstance();
    EXPECT_TRUE(inst->alive());
    EXPECT_TRUE(inst->scriptableObject().hasMethod("echo"));
  }  // instance destroyed, then NP_Shutdown by the plug-in's destructor
  // Closed only after the block above ended, so no code of the library runs after it is unloaded.
  dlclose(library);
  EXPECT_FALSE(b.leaks().any());
}

}  // namespace
}  // namespace veilhost
