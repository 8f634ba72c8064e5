// The stand-ins' call logs: empty unless recording is on, emptied when it is
// turned off, and never holding the characters of a key event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/appkit_seam.h"
#include "appkit/ns_event.h"
#include "appkit/ns_text_field.h"
#include "appkit/ns_window.h"
#include "carbon/carbon_seam.h"
#include "carbon/text_input_sources.h"
#include "corefoundation/cf_base.h"
#include "foundation/url_request.h"
#include "foundation/url_request_seam.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A window editing a field, and a key typed into it, as the hosted field
// does it: calls on the objects and one key event.
void typeIntoAField() {
  auto window = Retained<NSWindow>::adopt(
      new NSWindow(NSMakeRect(0, 0, 100, 20), NSWindowStyleMaskBorderless, NSBackingStoreBuffered, false));
  auto field = Retained<NSSecureTextField>::adopt(new NSSecureTextField);
  window->setContentView(field.get());
  window->makeFirstResponder(field.get());
  const icu::UnicodeString typed = icu::UnicodeString::fromUTF8("Q");
  Retained<NSEvent> key = NSEvent::keyEventWithType(NSEventTypeKeyDown, NSPoint{0, 0}, NSEventModifierFlagShift, 0,
                                                    window->windowNumber(), nullptr, typed, typed, false, 12);
  window->firstResponder()->keyDown(key.get());
  std::string text;
  EXPECT_EQ(field->stringValue().text().toUTF8String(text), "Q");
}

void useTheEnglishInputSource() {
  TISInputSourceRef english = TISCopyInputSourceForLanguage("en");
  ASSERT_NE(english, nullptr);
  TISSelectInputSource(english);
  CFRelease(english);
}

void askForAPage() {
  url_request_seam::setReply("reply");
  NSMutableURLRequest request;
  request.setURL(*NSURL::URLWithString(icu::UnicodeString::fromUTF8("http://example.test/page")));
  EXPECT_EQ(NSURLConnection::sendSynchronousRequest(request), "reply");
}

TEST(StandInRecording, OffAtTheStart) {
  EXPECT_FALSE(appkit_seam::isRecording());
  typeIntoAField();
  useTheEnglishInputSource();
  askForAPage();
  EXPECT_THAT(appkit_seam::calls(), IsEmpty());
  EXPECT_THAT(appkit_seam::keyEvents(), IsEmpty());
  EXPECT_THAT(carbon_seam::calls(), IsEmpty());
  EXPECT_THAT(url_request_seam::requests(), IsEmpty());
  // What is model state rather than a log still works.
  EXPECT_EQ(carbon_seam::currentInputSource(), carbon_seam::kEnglishSourceID);
  EXPECT_EQ(carbon_seam::liveInputSources(), 0u);
}

TEST(StandInRecording, KeyEventIsRecordedWithoutItsCharacters) {
  appkit_seam::setRecording(true);
  typeIntoAField();
  ASSERT_EQ(appkit_seam::keyEvents().size(), 1u);
  const appkit_seam::KeyEvent e = appkit_seam::keyEvents()[0];
  EXPECT_EQ(e.type, NSEventTypeKeyDown);
  EXPECT_EQ(e.keyCode, 12);
  EXPECT_EQ(e.modifierFlags, NSEventModifierFlagShift);
  // The call log names the key code only; no call text carries the typed "Q".
  std::vector<std::string> texts;
  for (const appkit_seam::Call& c : appkit_seam::calls()) {
    texts.push_back(c.text);
    EXPECT_EQ(c.text.find('Q'), std::string::npos) << c.text;
  }
  EXPECT_THAT(texts, ::testing::Contains("keyDown: 12"));
  appkit_seam::setRecording(false);
}

TEST(StandInRecording, TurningItOffEmptiesTheLogs) {
  appkit_seam::setRecording(true);
  carbon_seam::setRecording(true);
  url_request_seam::setRecording(true);
  typeIntoAField();
  useTheEnglishInputSource();
  askForAPage();
  EXPECT_FALSE(appkit_seam::calls().empty());
  EXPECT_EQ(appkit_seam::keyEvents().size(), 1u);
  const std::string source = carbon_seam::kEnglishSourceID;
  EXPECT_THAT(carbon_seam::calls(), ElementsAre("TISCopyInputSourceForLanguage en -> " + source,
                                                "TISSelectInputSource " + source, "CFRelease " + source));
  EXPECT_EQ(url_request_seam::requests().size(), 1u);

  appkit_seam::setRecording(false);
  carbon_seam::setRecording(false);
  url_request_seam::setRecording(false);
  EXPECT_THAT(appkit_seam::calls(), IsEmpty());
  EXPECT_THAT(appkit_seam::keyEvents(), IsEmpty());
  EXPECT_THAT(carbon_seam::calls(), IsEmpty());
  EXPECT_THAT(url_request_seam::requests(), IsEmpty());

  // On again: the logs start empty.
  appkit_seam::setRecording(true);
  EXPECT_THAT(appkit_seam::keyEvents(), IsEmpty());
  appkit_seam::setRecording(false);
}

}  // namespace
