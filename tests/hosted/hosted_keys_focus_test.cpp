// Keys and focus in the hosted field: Tab and Return are kept from the field
// (Tab runs the page's Tab script), every other key reaches the panel's first
// responder as a rebuilt key event, and focus changes make the panel key or
// not, select the English input source and run the page's focus scripts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/ns_event.h"
#include "foundation/ns_string.h"
#include "host/cocoa_event.h"
#include "hosted/hosted_field_fixture.h"

namespace {

using hosted_testing::HostedField;
using veilhost::Browser;
using Strings = std::vector<std::string>;

using HostedKeys = HostedField;
using HostedFocus = HostedField;

// Gathers the script text of each evaluation the browser logged from index `first` onward. Tests
// note the log size just before an event and pass it here, so only that event's scripts are
// compared. Passing 0 returns the whole log, and a `first` at or past the end gives an empty list.
std::vector<std::string> scriptsSince(std::size_t first) {
  std::vector<std::string> scripts;
  const auto& all = Browser::get().evaluations();
  for (std::size_t i = first; i < all.size(); ++i) scripts.push_back(all[i].script);
  return scripts;
}

// Sends one key event carrying the given strings (null for none).
int16_t sendKey(veilhost::Instance& instance, NPCocoaEventType type, uint16_t keyCode, const char* characters,
                const char* ignoring, uint32_t flags = 0, bool repeat = false) {
  // Deleter that lets unique_ptr hand each NS string to ns_string::destroy. Both strings are then
  // freed on every return path, and only after handleEvent has finished with the event that points
  // to them.
  struct Free {
    void operator()(NPNSString* s) const { ns_string::destroy(s); }
  };
  // A null text leaves the pointer empty, so the event carries a null string in that slot. The
  // KeyCatcher test shows such a key arriving with an empty text.
  std::unique_ptr<NPNSString, Free> chars(characters ? ns_string::createFromUTF8(characters) : nullptr);
  std::unique_ptr<NPNSString, Free> ign(ignoring ? ns_string::createFromUTF8(ignoring) : nullptr);
  NPCocoaEvent event = veilhost::makeKeyEvent(type, keyCode, chars.get(), ign.get(), flags, repeat);
  return instance.handleEvent(event);
}

// Each case builds a fresh focused instance holding "ab" and sends one key. The key must be
// answered 1, run only the listed scripts, forward no AppKit key event and leave the text as it
// was.
TEST_F(HostedKeys, TabAndReturnNeverReachTheField) {
  const struct {
    const char* what;
    NPCocoaEventType type;
    uint16_t keyCode;
    const char* characters;
    Strings scripts;
  } cases[] = {
      {"Tab down runs the Tab script", NPCocoaEventKeyDown, 48, "\t", {"onTab()"}},
      {"Tab up", NPCocoaEventKeyUp, 48, "\t", {}},
      {"Return down runs no script", NPCocoaEventKeyDown, 36, "\r", {}},
      {"Return up", NPCocoaEventKeyUp, 36, "\r", {}},
      {"decided by the characters, not the key code", NPCocoaEventKeyDown, 0, "\tx", {"onTab()"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = focusedWithText("ab", {{"tabcallback", "onTab()"}});
    // The Return callback is set on the page object after the instance was built. Even so, no case
    // expects a Return key to run it.
    page(instance).setProperty("returncallback", veilhost::Value::string("onReturn()"));
    appkit_seam::clearCalls();
    // Records the evaluation log length so that scriptsSince returns only what this key ran.
    const std::size_t before = Browser::get().evaluations().size();
    // The same string goes in as both the characters and the characters ignoring modifiers. In the
    // last case the key code is 0 and the text is "\tx", yet it still counts as Tab because it
    // starts with a tab.
    EXPECT_EQ(sendKey(instance, c.type, c.keyCode, c.characters, c.characters), 1);
    EXPECT_EQ(scriptsSince(before), c.scripts);
    EXPECT_TRUE(appkit_seam::keyEvents().empty());
    EXPECT_EQ(text(instance), "ab");
  }
}

// Key-down and key-up of Q, with shift held and the repeat flag set, are each rebuilt as an AppKit
// event. Each one is sent to the field editor with the host's flags, repeat bit and key code. It
// also carries the clock's current event time, the panel's window number and a zero location. Only
// the key-down types a character, so the text ends as "Q".
TEST_F(HostedKeys, KeyReachesTheFieldEditorAsTheHostSentIt) {
  veilhost::Instance& instance = focusedWithText("");
  // The rebuilt events take their timestamp from this clock, not from the host event, so every
  // forwarded event below must show 1234.5.
  carbon_seam::setCurrentEventTime(1234.5);
  appkit_seam::clearCalls();
  const uint32_t flags = veilhost::kShiftKeyMask;
  EXPECT_EQ(sendKey(instance, NPCocoaEventKeyDown, 12, "Q", "q", flags, true), 1);
  EXPECT_EQ(sendKey(instance, NPCocoaEventKeyUp, 12, "Q", "q", flags, true), 1);
  EXPECT_EQ(text(instance), "Q");

  const auto events = appkit_seam::keyEvents();
  ASSERT_EQ(events.size(), 2u);
  // AppKit's key-down and key-up event type values, in the order the two events were sent.
  const uint64_t types[] = {10, 11};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const appkit_seam::KeyEvent& e = events[i];
    EXPECT_EQ(e.receiver, editor(instance));
    EXPECT_EQ(e.type, types[i]);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    EXPECT_EQ(e.modifierFlags, flags);
    EXPECT_EQ(e.timestamp, 1234.5);
    EXPECT_EQ(e.windowNumber, panel(instance)->windowNumber());
    EXPECT_EQ(e.contextWindowNumber, panel(instance)->windowNumber());
    EXPECT_TRUE(e.isARepeat);
    EXPECT_EQ(e.keyCode, 12);
  }
}

// A first responder of the test's own that keeps the two texts of every key
// event it receives: the stand-in's key-event log never holds them.
class KeyCatcher : public NSView {
 public:
  void keyDown(NSEvent* event) override { keep(event); }
  void keyUp(NSEvent* event) override { keep(event); }
  // One entry per received key event, holding {characters, charactersIgnoringModifiers}, in
  // arrival order.
  std::vector<Strings> seen;

 private:
  void keep(const NSEvent* event) {
    std::string characters, ignoring;
    event->characters().toUTF8String(characters);
    event->charactersIgnoringModifiers().toUTF8String(ignoring);
    seen.push_back({characters, ignoring});
  }
};

// The catcher becomes the panel's content view and first responder, so forwarded events land there
// instead of in the field editor. Key-down and key-up must then each carry the host's two texts as
// sent, and absent strings must arrive as empty texts.
TEST_F(HostedKeys, KeyEventsCarryTheHostsCharacters) {
  const struct {
    const char* what;
    const char* characters;
    const char* ignoring;
    Strings carried;
  } cases[] = {
      {"both texts as sent", "Q", "q", {"Q", "q"}},
      {"no strings: empty texts", nullptr, nullptr, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = focusedWithText("");
    auto catcher = Retained<KeyCatcher>::adopt(new KeyCatcher);
    panel(instance)->setContentView(catcher.get());
    // Without the catcher as first responder the events would go elsewhere, `seen` would stay
    // empty and the check below would say nothing.
    ASSERT_TRUE(panel(instance)->makeFirstResponder(catcher.get()));
    EXPECT_EQ(sendKey(instance, NPCocoaEventKeyDown, 12, c.characters, c.ignoring), 1);
    EXPECT_EQ(sendKey(instance, NPCocoaEventKeyUp, 12, c.characters, c.ignoring), 1);
    EXPECT_EQ(catcher->seen, (std::vector<Strings>{c.carried, c.carried}));
  }
}

// A key with no strings and key code 0 is still forwarded as one event and answered 1. Having no
// character to insert, it leaves "ab" unchanged.
TEST_F(HostedKeys, KeyWithoutCharactersIsForwardedAndTypesNothing) {
  veilhost::Instance& instance = focusedWithText("ab");
  appkit_seam::clearCalls();
  EXPECT_EQ(sendKey(instance, NPCocoaEventKeyDown, 0, nullptr, nullptr), 1);
  EXPECT_EQ(appkit_seam::keyEvents().size(), 1u);
  EXPECT_EQ(text(instance), "ab");
}

// What the callback sees shows the steps before it are done.
struct FocusState {
  // Filled in from inside the evaluation hook, so each field shows the state at the moment the
  // focus script ran, not after focus() returned.
  bool panelKey = false;
  bool panelActive = false;
  bool editorEditsField = false;
  // The input source ID at that moment. The next-but-one test shows it empty when no English
  // source could be selected.
  std::string inputSource;
};

// On a gain, the panel must already be key and active, the field editor must be first responder
// with the field as its delegate, and the English source must be selected, all before "gained()"
// runs. On a loss, the panel resigns key and the field resigns first responder, and only then does
// "lost()" run.
TEST_F(HostedFocus, GainAndLossStepsThenCallbacks) {
  veilhost::Instance& instance =
      hostedInstance({{"havefocuscallback", "gained()"}, {"losefocuscallback", "lost()"}});
  veilfield::EditorPanel* p = panel(instance);
  FocusState seen;
  // The hook runs on every evaluation and overwrites `seen`, so after each focus call it holds the
  // state seen by that call's script. The `e != nullptr` test keeps the delegate call off a
  // missing editor.
  Browser::get().onEvaluate([&](const veilhost::Evaluation&) {
    NSTextView* e = editor(instance);
    seen = {p->isKeyWindow(), p->isActive(), e != nullptr && p->firstResponder() == e && e->delegate() == field(instance),
            carbon_seam::currentInputSource()};
  });

  appkit_seam::clearCalls();
  EXPECT_EQ(instance.focus(true), 1);
  EXPECT_EQ(scriptsSince(0), Strings{"gained()"});
  EXPECT_TRUE(seen.panelKey);
  EXPECT_TRUE(seen.panelActive);
  EXPECT_TRUE(seen.editorEditsField);
  EXPECT_EQ(seen.inputSource, carbon_seam::kEnglishSourceID);
  EXPECT_EQ(appkit_seam::callsOn(p), (Strings{"makeKeyWindow", "resignFirstResponder YES",  // the panel itself
                                              "makeFirstResponder: NSSecureTextField YES"}));
  const std::string source = carbon_seam::kEnglishSourceID;
  // The source copied for "en" is selected and then released, so every lookup that returns a
  // source is matched by a CFRelease.
  EXPECT_EQ(carbon_seam::calls(), (Strings{"TISCopyInputSourceForLanguage en -> " + source,
                                           "TISSelectInputSource " + source, "CFRelease " + source}));

  appkit_seam::clearCalls();
  // Only the AppKit and carbon logs are cleared, so the loss's lookup shows alone while the
  // evaluation log keeps "gained()" ahead of "lost()".
  carbon_seam::reset();
  EXPECT_EQ(instance.focus(false), 1);
  EXPECT_EQ(scriptsSince(0), (Strings{"gained()", "lost()"}));
  EXPECT_FALSE(seen.panelKey);
  EXPECT_FALSE(seen.panelActive);
  EXPECT_EQ(appkit_seam::callsOn(p), Strings{"resignKeyWindow"});
  EXPECT_EQ(appkit_seam::callsOn(field(instance)), Strings{"resignFirstResponder YES"});
  // Looked up on every focus event, selected only on a gain.
  EXPECT_EQ(carbon_seam::calls(), (Strings{"TISCopyInputSourceForLanguage en -> " + source, "CFRelease " + source}));

  // The window steps cannot make an inactive panel key.
  instance.setWindow(300, 30);
  // In the next test setWindow makes a focused panel key; here, after the loss, it leaves the
  // panel non-key.
  EXPECT_FALSE(p->isKeyWindow());
}

// The panel starts non-key and refuses to become key. After a gain, setWindow leaves it key, and a
// loss takes that away.
TEST_F(HostedFocus, PanelIsKeyOnlyWhileFocused) {
  veilhost::Instance& instance = hostedInstance();
  veilfield::EditorPanel* p = panel(instance);
  EXPECT_FALSE(p->isKeyWindow());
  EXPECT_FALSE(p->canBecomeKeyWindow());
  instance.focus(true);
  instance.setWindow(300, 30);
  EXPECT_TRUE(p->isKeyWindow());
  instance.focus(false);
  EXPECT_FALSE(p->isKeyWindow());
  // A second gain starts editing afresh with the whole text selected.
  instance.focus(true);
  instance.typeText("abc");
  // A second gain with no loss in between still selects the whole text: {0, 3} covers the three
  // typed characters.
  instance.focus(true);
  EXPECT_EQ(selection(instance), NSMakeRange(0, 3));
}

TEST_F(HostedFocus, WithoutAnEnglishSourceTheFocusStillMoves) {
  carbon_seam::setInputSourceAvailable("en", false);
  veilhost::Instance& instance = hostedInstance({{"havefocuscallback", "gained()"}});
  EXPECT_EQ(instance.focus(true), 1);
  EXPECT_TRUE(panel(instance)->isKeyWindow());
  EXPECT_EQ(scriptsSince(0), Strings{"gained()"});
  // When the lookup returns null nothing is selected or released, yet the panel still becomes key
  // and the gain script still runs.
  EXPECT_EQ(carbon_seam::calls(), Strings{"TISCopyInputSourceForLanguage en -> null"});
  EXPECT_EQ(carbon_seam::currentInputSource(), "");
}

// A page script run from an event may destroy the instance; the handler then
// touches nothing of it.
TEST_F(HostedFocus, CallbackDestroyingTheInstance) {
  // In each case an evaluation hook destroys the instance from inside the script that the event
  // runs. The event must return without touching the dead instance, which ends up not alive with a
  // null pdata. The lost-focus and Tab cases gain focus first, before the hook is installed.
  const struct {
    const char* what;
    bool focusFirst;
    std::function<int16_t(veilhost::Instance&)> send;
  } cases[] = {
      {"focus gained", false, [](veilhost::Instance& i) { return i.focus(true); }},
      {"focus lost", true, [](veilhost::Instance& i) { return i.focus(false); }},
      {"Tab", true, [](veilhost::Instance& i) { return i.keyDown(veilhost::namedKey("tab").value()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = hostedInstance(
        {{"havefocuscallback", "x()"}, {"losefocuscallback", "x()"}, {"tabcallback", "x()"}});
    if (c.focusFirst) instance.focus(true);
    Browser::get().onEvaluate([&](const veilhost::Evaluation&) { instance.destroy(); });
    c.send(instance);
    // Clears the hook before the next case, whose own focus gain would otherwise fire it.
    Browser::get().onEvaluate(nullptr);
    EXPECT_FALSE(instance.alive());
    EXPECT_EQ(instance.npp()->pdata, nullptr);
  }
}

}  // namespace
