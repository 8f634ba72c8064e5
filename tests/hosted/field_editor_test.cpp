// The window stand-in's first-responder rules and its field editor's keys,
// on which the hosted field relies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/appkit_seam.h"
#include "appkit/ns_event.h"
#include "appkit/ns_text_field.h"
#include "appkit/ns_text_view.h"
#include "appkit/ns_window.h"
#include "support/recording_scope.h"

namespace {

class FieldEditor : public ::testing::Test {
 protected:
  // The seam is reset before the live objects are counted, so TearDown compares against this
  // test's own starting point.
  void SetUp() override {
    appkit_seam::reset();
    before_ = appkit_seam::liveObjectCount();
    // adopt takes over the reference that new created, so releasing the Retained is what frees the
    // window.
    window_ = Retained<NSWindow>::adopt(new NSWindow(NSMakeRect(0, 0, 100, 20), NSWindowStyleMaskBorderless,
                                                     NSBackingStoreBuffered, false));
    field_ = Retained<NSTextField>::adopt(new NSTextField);
    window_->setContentView(field_.get());
  }
  void TearDown() override {
    // Both references are dropped before counting, so anything still alive afterwards is a leak.
    field_.reset();
    window_.reset();
    EXPECT_EQ(appkit_seam::liveObjectCount(), before_) << "objects leaked";
  }

  // The selection is set after the field takes the focus, so it is what the field editor holds
  // when the next key arrives.
  NSTextView* editing(const char* text, NSRange selection) {
    field_->setStringValue(icu::UnicodeString::fromUTF8(text));
    EXPECT_TRUE(window_->makeFirstResponder(field_.get()));
    field_->setSelectedRange(selection);
    return window_->fieldEditor(false, field_.get());
  }
  // The same text serves as both the characters and the characters ignoring modifiers. The event
  // goes straight to the current first responder, which after editing() is the field editor.
  void key(uint16_t keyCode, const char* characters, NSEventModifierFlags flags = 0) {
    icu::UnicodeString chars = icu::UnicodeString::fromUTF8(characters);
    Retained<NSEvent> e = NSEvent::keyEventWithType(NSEventTypeKeyDown, NSPoint{0, 0}, flags, 0,
                                                    window_->windowNumber(), nullptr, chars, chars, false, keyCode);
    window_->firstResponder()->keyDown(e.get());
  }
  std::string text() const {
    std::string utf8;
    field_->stringValue().text().toUTF8String(utf8);
    return utf8;
  }

  Retained<NSWindow> window_;
  Retained<NSTextField> field_;

 private:
  testing_support::RecordingScope recording_;
  std::size_t before_ = 0;
};

TEST_F(FieldEditor, FirstResponderRules) {
  // Before any editing there is no field editor, and the window is its own first responder.
  EXPECT_EQ(window_->fieldEditor(false, field_.get()), nullptr);
  EXPECT_EQ(window_->firstResponder(), window_.get());

  // A field outside the window cannot become its first responder.
  Retained<NSTextField> stray = Retained<NSTextField>::adopt(new NSTextField);
  EXPECT_FALSE(window_->makeFirstResponder(stray.get()));

  // The content field hands over to the field editor, whole text selected.
  NSTextView* editor = editing("abc", NSRange{0, 3});
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(window_->firstResponder(), editor);
  EXPECT_EQ(editor->delegate(), field_.get());
  EXPECT_EQ(editor->selectedRange(), NSMakeRange(0, 3));

  // A field that is neither editable nor selectable refuses.
  field_->setEditable(false);
  field_->setSelectable(false);
  EXPECT_FALSE(window_->makeFirstResponder(field_.get()));
  EXPECT_EQ(window_->firstResponder(), window_.get());
  EXPECT_EQ(editor->delegate(), nullptr);

  // A new content view ends the editing of the old one.
  field_->setEditable(true);
  // The field is still not selectable here, so being editable alone is enough to take the focus.
  editing("abc", NSRange{1, 0});
  Retained<NSTextField> other = Retained<NSTextField>::adopt(new NSTextField);
  window_->setContentView(other.get());
  EXPECT_EQ(editor->delegate(), nullptr);
  EXPECT_EQ(window_->firstResponder(), window_.get());
  // Replacing the content view detaches the old field from the window.
  EXPECT_EQ(field_->window(), nullptr);
}

// Selections count UTF-16 units, so "a" followed by one emoji has length 3. Delete at 3 removes
// both units of the pair, leaving "a" with the caret at 1. The key codes in use are 51 Delete, 117
// Forward Delete, 123 Left, 124 Right, 125 Down and 126 Up.
TEST_F(FieldEditor, Keys) {
  const struct {
    const char* what;
    const char* text;
    NSRange selection;
    uint16_t keyCode;
    const char* characters;
    NSEventModifierFlags flags;
    const char* expectedText;
    NSRange expectedSelection;
  } cases[] = {
      {"typing replaces the selection", "abcd", {1, 2}, 0, "xy", 0, "axyd", {3, 0}},
      {"control and function-key characters are dropped", "ab", {1, 0}, 0, "\x1b\xef\x9c\x80z", 0, "azb", {2, 0}},
      {"Command types nothing", "ab", {1, 0}, 9, "v", NSEventModifierFlagCommand, "ab", {1, 0}},
      {"Delete removes the character before", "abc", {2, 0}, 51, "\x7f", 0, "ac", {1, 0}},
      {"Delete removes the selection", "abcd", {1, 2}, 51, "\x7f", 0, "ad", {1, 0}},
      {"Delete at the start", "abc", {0, 0}, 51, "\x7f", 0, "abc", {0, 0}},
      {"Delete takes a surrogate pair whole", "a\xF0\x9F\x98\x80", {3, 0}, 51, "\x7f", 0, "a", {1, 0}},
      {"Forward Delete takes a surrogate pair whole", "\xF0\x9F\x98\x80z", {0, 0}, 117, "", 0, "z", {0, 0}},
      {"Left steps over a surrogate pair", "a\xF0\x9F\x98\x80", {3, 0}, 123, "", 0, "a\xF0\x9F\x98\x80", {1, 0}},
      {"Left collapses a selection to its start", "abcd", {1, 2}, 123, "", 0, "abcd", {1, 0}},
      {"Right collapses a selection to its end", "abcd", {1, 2}, 124, "", 0, "abcd", {3, 0}},
      {"Right at the end", "ab", {2, 0}, 124, "", 0, "ab", {2, 0}},
      {"Up goes to the start", "abcd", {2, 1}, 126, "", 0, "abcd", {0, 0}},
      {"Down goes to the end", "abcd", {1, 0}, 125, "", 0, "abcd", {4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case calls editing() again, which resets the text and the selection left by the
    // previous case.
    editing(c.text, c.selection);
    key(c.keyCode, c.characters, c.flags);
    EXPECT_EQ(text(), c.expectedText);
    EXPECT_EQ(field_->selectedRange(), c.expectedSelection);
  }
}

TEST_F(FieldEditor, KeysReachNothingOfAFieldThatIsNotEditable) {
  editing("ab", NSRange{2, 0});
  // Editability is checked when a key arrives, not only when the focus is taken. The key is still
  // recorded as received but changes nothing.
  field_->setEditable(false);
  key(0, "c");
  EXPECT_EQ(text(), "ab");
  EXPECT_EQ(appkit_seam::keyEvents().size(), 1u) << "the event is still received";
}

}  // namespace
