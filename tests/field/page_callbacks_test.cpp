// The page's callback scripts: which key or focus change selects which
// script, what reaches the host (the bytes up to the first zero byte, on the
// page's window object), and what is released afterwards, including when the
// host gives no window object.
#include <gtest/gtest.h>

#include "control/page_callbacks.h"
#include "field_test_support.h"

namespace {

using field_test::FieldHarness;
using veilhost::Browser;
using veilhost::namedKey;

using PageCallbacks = FieldHarness;

// Each script by name, set straight into the object.
void setScripts(veilfield::editorplugin* o) {
  o->m_tabcallback = "onTab()";
  o->m_returncallback = "onReturn()";
  o->m_losefocuscallback = "onBlur()";
  o->m_havefocuscallback = "onFocus()";
}

TEST_F(PageCallbacks, KeysAndKindsSelectTheirScript) {
  veilhost::Instance& instance = newInstance();
  veilfield::editorplugin* o = object(instance);
  setScripts(o);
  enum Op { Key, Kind };
  const struct {
    Op op;
    int which;
    const char* script;  // null: none runs and the answer is 0
  } cases[] = {
      {Key, 9, "onTab()"}, {Key, 13, "onReturn()"}, {Key, 27, nullptr}, {Key, 0, nullptr}, {Key, 10, nullptr},
      {Kind, 1, "onBlur()"}, {Kind, 2, "onFocus()"}, {Kind, 0, nullptr}, {Kind, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.op == Key ? "key " : "kind ") + std::to_string(c.which));
    Browser::get().reset();
    const int answer = c.op == Key ? veilfield::evaluatescript(o, c.which, instance.npp())
                                   : veilfield::evaluatescriptfocus(o, c.which, instance.npp());
    const auto& evaluations = Browser::get().evaluations();
    if (c.script == nullptr) {
      EXPECT_EQ(answer, 0);
      EXPECT_TRUE(evaluations.empty());
      EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::getvalue), 0);
      continue;
    }
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(evaluations.size(), 1u);
    EXPECT_EQ(evaluations[0].script, c.script);
    EXPECT_EQ(evaluations[0].npp, instance.npp());
    EXPECT_TRUE(evaluations[0].onWindowObject);
    // The result and the window object are given back.
    EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::releasevariantvalue), 1);
    EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::releaseobject), 1);
  }
  // A null or foreign object has no scripts.
  EXPECT_EQ(veilfield::evaluatescript(nullptr, 9, instance.npp()), 0);
  EXPECT_EQ(veilfield::evaluatescriptfocus(nullptr, 2, instance.npp()), 0);
}

TEST_F(PageCallbacks, AnEmptyScriptCallsNoHostFunction) {
  veilhost::Instance& instance = newInstance();
  veilfield::editorplugin* o = object(instance);
  Browser::get().reset();
  EXPECT_EQ(veilfield::evaluatescript(o, 9, instance.npp()), 0);
  EXPECT_EQ(veilfield::evaluatescript(o, 13, instance.npp()), 0);
  EXPECT_EQ(veilfield::evaluatescriptfocus(o, 1, instance.npp()), 0);
  EXPECT_EQ(veilfield::evaluatescriptfocus(o, 2, instance.npp()), 0);
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::getvalue), 0);
  EXPECT_EQ(Browser::get().callCount(&NPNetscapeFuncs::evaluate), 0);
}

TEST_F(PageCallbacks, TheScriptEndsAtItsFirstZeroByte) {
  veilhost::Instance& instance = newInstance();
  veilfield::editorplugin* o = object(instance);
  o->m_tabcallback = std::string("first()\0second()", 16);
  EXPECT_EQ(veilfield::evaluatescript(o, 9, instance.npp()), 1);
  ASSERT_EQ(Browser::get().evaluations().size(), 1u);
  EXPECT_EQ(Browser::get().evaluations()[0].script, "first()");
}

// Without a window object nothing is evaluated and nothing is released: no
// result variant that was never filled, no object that was never given.
TEST_F(PageCallbacks, NoWindowObjectNoEvaluationAndNoReleases) {
  for (veilhost::Answer window : {veilhost::Answer::No, veilhost::Answer::Error}) {
    SCOPED_TRACE(window == veilhost::Answer::No ? "no object" : "call fails");
    veilhost::Instance& instance = newInstance();
    setScripts(object(instance));
    Browser& browser = Browser::get();
    browser.reset();
    browser.config().windowObject = window;
    EXPECT_EQ(veilfield::evaluatescript(object(instance), 9, instance.npp()), 0);
    instance.focus(true);
    instance.press(*namedKey("return"));
    instance.focus(false);
    EXPECT_EQ(browser.callCount(&NPNetscapeFuncs::getvalue), 4);
    EXPECT_EQ(browser.callCount(&NPNetscapeFuncs::evaluate), 0);
    EXPECT_EQ(browser.callCount(&NPNetscapeFuncs::releasevariantvalue), 0);
    EXPECT_EQ(browser.callCount(&NPNetscapeFuncs::releaseobject), 0);
    EXPECT_TRUE(browser.problems().empty()) << problemsText();
    instance.destroy();
  }
}

// What the evaluation gives is not looked at, but always released.
TEST_F(PageCallbacks, TheOutcomeIsReleasedWhateverItIs) {
  veilhost::Instance& instance = newInstance();
  setScripts(object(instance));
  const struct {
    bool answer;
    veilhost::Value result;
  } cases[] = {
      {false, veilhost::Value()},
      {true, veilhost::Value::string("a result string in host memory")},
      {true, veilhost::Value::int32(7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(veilhost::describe(c.result));
    Browser& browser = Browser::get();
    browser.reset();
    browser.config().evaluateAnswer = c.answer;
    browser.config().evaluateResult = c.result;
    EXPECT_EQ(veilfield::evaluatescript(object(instance), 9, instance.npp()), 1);
    EXPECT_EQ(browser.callCount(&NPNetscapeFuncs::releasevariantvalue), 1);
    EXPECT_EQ(browser.memory().outstandingBlocks(), 0u) << "the result string was freed";
  }
}

TEST_F(PageCallbacks, TabReturnAndFocusRunThePagesScripts) {
  veilhost::Instance& instance =
      field({{"tabcallback", "onTab()"}, {"havefocuscallback", "onFocus()"}, {"losefocuscallback", "onBlur()"}});
  veilhost::ScriptObject& obj = page(instance);
  ASSERT_TRUE(obj.setProperty("returncallback", veilhost::Value::string("onReturn()")));
  instance.focus(true);
  instance.typeText("ab");
  instance.press(*namedKey("tab"));
  instance.press(*namedKey("return"));
  instance.press(*namedKey("escape"));
  instance.focus(false);
  std::vector<std::string> scripts;
  for (const veilhost::Evaluation& e : Browser::get().evaluations()) {
    EXPECT_TRUE(e.onWindowObject);
    scripts.push_back(e.script);
  }
  EXPECT_EQ(scripts, (std::vector<std::string>{"onFocus()", "onTab()", "onReturn()", "onBlur()"}));
  EXPECT_EQ(text(instance), "ab");
}

// A page script may end the instance it was called from: the field then
// touches nothing of it on the way out.
TEST_F(PageCallbacks, AScriptThatDestroysItsInstance) {
  for (const char* trigger : {"tab", "return", "focus", "blur"}) {
    SCOPED_TRACE(trigger);
    veilhost::Instance& instance = field({{"tabcallback", "t()"}, {"havefocuscallback", "f()"},
                                          {"losefocuscallback", "b()"}});
    object(instance)->m_returncallback = "r()";
    const std::string what = trigger;
    if (what == "blur") instance.focus(true);
    Browser::get().onEvaluate([&instance](const veilhost::Evaluation&) { instance.destroy(); });
    int16_t answer = what == "focus"  ? instance.focus(true)
                     : what == "blur" ? instance.focus(false)
                                      : instance.keyDown(*namedKey(what));
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(instance.alive());
    Browser::get().onEvaluate(nullptr);
    EXPECT_EQ(Browser::get().timers().scheduledCount(), 0u);
  }
}

}  // namespace
