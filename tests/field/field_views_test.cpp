// The hosted field's small classes: the formatter that vets every edit and
// scores the accepted text, the vertically centred cells, and the text fields
// that paint a colour while focused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "appkit/appkit_seam.h"
#include "control/edit_np_object.h"
#include "field_test_support.h"
#include "plugin/views/custom_text_field_formatter.h"
#include "plugin/views/focus_coloured_fields.h"
#include "plugin/views/vertically_centered_cells.h"
#include "platform/appkit_test_support.h"

namespace {

using ::testing::ElementsAre;
using veilfield::CustomTextFieldFormatter;

icu::UnicodeString u(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

// The object's strength values by name.
struct StandaloneObject : field_test::StandaloneObject {
  int32_t classes() const { return m_passlevel.value.intValue; }
  int32_t mask() const { return m_passlevelex.value.intValue; }
  int32_t simple() const { return m_simplepass.value.intValue; }
};

class Views : public AppKitTest {
 protected:
  static Retained<CustomTextFieldFormatter> formatter() {
    return Retained<CustomTextFieldFormatter>::adopt(new CustomTextFieldFormatter);
  }

  // Vets `text` as the whole proposed text; checks that the formatter leaves
  // the proposal, the selection and the error description alone.
  static bool vet(CustomTextFieldFormatter* f, const icu::UnicodeString& text) {
    icu::UnicodeString proposed = text;
    NSRange selection{static_cast<NSUInteger>(text.length()), 0};
    icu::UnicodeString error = u"untouched";
    bool accepted = f->isPartialStringValid(&proposed, &selection, u"", NSRange{0, 0}, &error);
    EXPECT_EQ(proposed, text);
    EXPECT_EQ(selection.location, static_cast<NSUInteger>(text.length()));
    EXPECT_EQ(error, u"untouched");
    return accepted;
  }
};

TEST_F(Views, FormatterLimitsTheLengthInUtf16Units) {
  const std::string thousand(1000, 'x');
  const struct {
    int32_t maximum;
    std::string text;
    bool accepted;
  } cases[] = {
      {6, "abcdef", true},
      {6, "abcdefg", false},      // a seventh character
      {6, "12345678", false},     // eight pasted at once: refused as a whole
      {0, "", true},
      {0, "a", false},            // 0 admits only the empty text
      {2, "\xC3\xA9\xC3\xA9", true},  // two accented letters: one unit each
      {2, "\xF0\x9F\x98\x80", true},  // one emoji: two units
      {1, "\xF0\x9F\x98\x80", false},
      {-1, thousand, true},       // a negative maximum is no limit here
      {INT32_MIN, thousand, true},
      {INT32_MAX, thousand, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maximum) + " " + c.text.substr(0, 12));
    StandaloneObject obj;
    obj.m_maxlength = c.maximum;
    auto f = formatter();
    f->setInstance(&obj);
    EXPECT_EQ(f->maximumLength(), c.maximum);
    EXPECT_EQ(vet(f.get(), u(c.text)), c.accepted);
  }
  EXPECT_EQ(formatter()->maximumLength(), INT32_MAX) << "init";
}

TEST_F(Views, FormatterMatchesTheWholeProposedTextAgainstThePattern) {
  const struct {
    const char* pattern;
    const char* text;
    bool accepted;
  } cases[] = {
      {"[0-9]+", "123", true},
      {"[0-9]+", "12a", false},
      {"[0-9]+", "a12", false},   // a match of part of the text is no match
      {"[0-9]+", "", false},      // deleting the last digit is refused
      {"[0-9]*", "", true},
      {"(([0-9]))*", "12", true},
      {"(", "anything", true},    // an invalid pattern lets every edit through
      {"(", "", true},
      // A match that runs out of its budget refuses the edit, although the
      // second alternative would match after the first one's endless search.
      {"(a+)+b|a+", "aaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    StandaloneObject obj;
    ASSERT_TRUE(obj.m_allowregex.assign(c.pattern));
    auto f = formatter();
    f->setInstance(&obj);
    EXPECT_EQ(vet(f.get(), u(c.text)), c.accepted);
  }
}

TEST_F(Views, FormatterScoresOnlyAcceptedText) {
  StandaloneObject obj;
  obj.m_maxlength = 4;
  auto f = formatter();
  f->setInstance(&obj);
  for (const char* step : {"a", "aB", "aB3", "aB3!"}) ASSERT_TRUE(vet(f.get(), u(step))) << step;
  EXPECT_EQ(obj.classes(), 3);
  EXPECT_EQ(obj.mask(), 15);
  EXPECT_EQ(obj.simple(), 0);

  EXPECT_FALSE(vet(f.get(), u("aB3!x"))) << "too long";
  ASSERT_TRUE(obj.m_allowregex.assign("[a-z]*"));  // read afresh at every edit
  EXPECT_FALSE(vet(f.get(), u("aB3")));
  EXPECT_EQ(obj.classes(), 3) << "refused edits leave the values of the last accepted text";
  EXPECT_EQ(obj.mask(), 15);
  EXPECT_EQ(obj.simple(), 0);

  EXPECT_TRUE(vet(f.get(), u("")));
  EXPECT_EQ(obj.classes(), 0);
  EXPECT_EQ(obj.mask(), 0);
  EXPECT_EQ(obj.simple(), 1);
}

TEST_F(Views, FormatterBindsOnceAndOnlyToAnObject) {
  StandaloneObject obj;
  obj.m_maxlength = 3;
  auto f = formatter();
  f->setInstance(&obj);
  obj.m_maxlength = 10;  // later changes do not reach the formatter
  EXPECT_EQ(f->maximumLength(), 3);
  f->setInstance(nullptr);  // an empty object changes nothing
  EXPECT_EQ(f->maximumLength(), 3);
  EXPECT_FALSE(vet(f.get(), u("abcd")));
  EXPECT_TRUE(vet(f.get(), u("aB")));
  EXPECT_EQ(obj.mask(), 6) << "still bound to the object";

  // Unbound: the length alone, and no object to score into.
  auto unbound = formatter();
  unbound->setMaximumLength(2);
  EXPECT_TRUE(vet(unbound.get(), u("ab")));
  EXPECT_FALSE(vet(unbound.get(), u("abc")));
}

TEST_F(Views, FormatterKeepsTheFieldsValueAsItsString) {
  auto f = formatter();
  EXPECT_EQ(f->stringForObjectValue(ObjectValue(u"abc")), ObjectValue(u"abc"));
  ObjectValue value;
  EXPECT_TRUE(f->getObjectValue(&value, u"xyz", nullptr));
  EXPECT_EQ(value, ObjectValue(u"xyz"));
  EXPECT_EQ(f->attributedStringForObjectValue(ObjectValue(u"abc"), nullptr), std::nullopt);

  // A field with the formatter shows what it was given and takes vetted edits.
  StandaloneObject obj;
  obj.m_maxlength = 6;
  f->setInstance(&obj);
  Retained<NSSecureTextField> field = Retained<NSSecureTextField>::adopt(new NSSecureTextField);
  field->setFormatter(f.get());
  field->setStringValue(u"abc");
  EXPECT_EQ(field->stringValue().text(), u"abc");
  field->setSelectedRange(NSRange{3, 0});
  EXPECT_TRUE(field->replaceCharactersInRange(NSRange{3, 0}, u"def"));
  EXPECT_FALSE(field->replaceCharactersInRange(NSRange{6, 0}, u"g"));
  EXPECT_EQ(field->stringValue().text(), u"abcdef");
}

TEST_F(Views, CellsSetAndClearTheCentringFlag) {
  auto plain = Retained<veilfield::QZVerticallyCenteredTextFieldCell>::adopt(
      new veilfield::QZVerticallyCenteredTextFieldCell(u""));
  auto secure = Retained<veilfield::QZVerticallyCenteredSecTextFieldCell>::adopt(
      new veilfield::QZVerticallyCenteredSecTextFieldCell(u""));
  EXPECT_STREQ(plain->className(), "QZVerticallyCenteredTextFieldCell");
  EXPECT_STREQ(secure->className(), "QZVerticallyCenteredSecTextFieldCell");
  EXPECT_NE(dynamic_cast<NSSecureTextFieldCell*>(secure.get()), nullptr);
  for (NSCell* cell : {static_cast<NSCell*>(plain.get()), static_cast<NSCell*>(secure.get())}) {
    EXPECT_EQ(appkit_seam::cellFlags(cell) & NSCellVerticalCenteringFlag, 0u);
  }
  plain->setVerticalCentering(true);
  secure->setVerticalCentering(true);
  EXPECT_EQ(appkit_seam::cellFlags(plain.get()), NSCellVerticalCenteringFlag);
  EXPECT_EQ(appkit_seam::cellFlags(secure.get()), NSCellVerticalCenteringFlag);
  plain->setVerticalCentering(true);
  EXPECT_EQ(appkit_seam::cellFlags(plain.get()), NSCellVerticalCenteringFlag) << "setting twice";
  plain->setVerticalCentering(false);
  EXPECT_EQ(appkit_seam::cellFlags(plain.get()), 0u);
}

// TextField and SetTextfield fill the dirty rectangle with their colour before
// they draw, but only while first responder and with a colour set.
template <class Field>
void checkFocusColouring(const char* className) {
  SCOPED_TRACE(className);
  auto field = Retained<Field>::adopt(new Field(NSRect{{0, 0}, {100, 20}}));
  EXPECT_STREQ(field->className(), className);
  const NSRect dirty{{1, 2}, {30, 4}};
  auto drawn = [&] {
    appkit_seam::clearCalls();
    field->drawRect(dirty);
    std::vector<std::string> out;
    for (const appkit_seam::Call& c : appkit_seam::calls()) {
      if (c.text.rfind("NSRectFill", 0) == 0 || c.text.rfind("drawRect:", 0) == 0) out.push_back(c.text);
    }
    return out;
  };
  EXPECT_THAT(drawn(), ElementsAre("drawRect: 1 2 30 4")) << "unfocused, no colour";
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_THAT(drawn(), ElementsAre("drawRect: 1 2 30 4")) << "focused, no colour";
  {
    Retained<NSColor> colour = NSColor::colorWithCalibratedRed(0.2, 0.4, 0.6, 1);
    field->setM_bgc(colour.get());
  }
  ASSERT_NE(field->bgc(), nullptr) << "the field keeps its own reference";
  EXPECT_THAT(drawn(), ElementsAre("NSRectFill 1 2 30 4 in 0.2 0.4 0.6 1", "drawRect: 1 2 30 4"));
  field->setM_bgc(NSColor::yellowColor().get());  // the old colour is released
  EXPECT_THAT(drawn(), ElementsAre("NSRectFill 1 2 30 4 in 1 1 0 1", "drawRect: 1 2 30 4"));
  ASSERT_TRUE(field->resignFirstResponder());
  EXPECT_THAT(drawn(), ElementsAre("drawRect: 1 2 30 4")) << "unfocused again";

  // A field that refuses to become first responder never counts as focused.
  field->setEditable(false);
  field->setSelectable(false);
  EXPECT_FALSE(field->becomeFirstResponder());
  EXPECT_THAT(drawn(), ElementsAre("drawRect: 1 2 30 4"));
}

TEST_F(Views, FocusColouredFieldsPaintWhileFocused) {
  checkFocusColouring<veilfield::TextField>("TextField");
  checkFocusColouring<veilfield::SetTextfield>("SetTextfield");
  auto secure = Retained<veilfield::SetTextfield>::adopt(new veilfield::SetTextfield);
  EXPECT_STREQ(secure->cell()->className(), "NSSecureTextFieldCell") << "SetTextfield is a secure field";
}

// The hosted field's formatter in place (Core Animation mode): its limit is
// the maximum length when the field was built, while the pattern is read at
// every edit.
class HostedFormatter : public testing_support::PluginHarness {};

TEST_F(HostedFormatter, LimitFromTheBuildPatternFromNow) {
  gestalt_seam::setSystemVersion(10, 12, 6);
  veilhost::Instance& instance = newInstance({{"input4", "4"}});
  ASSERT_TRUE(instance.alive());
  NSTextField* field = record(instance)->textField;
  ASSERT_NE(field, nullptr);
  ASSERT_STREQ(field->formatter()->className(), "CustomTextFieldFormatter");
  veilhost::ScriptObject& obj = page(instance);
  ASSERT_TRUE(obj.setProperty("input4", veilhost::Value::int32(2)));
  EXPECT_TRUE(field->replaceCharactersInRange(NSRange{0, 0}, u"abcd"));
  EXPECT_FALSE(field->replaceCharactersInRange(NSRange{4, 0}, u"e"));
  EXPECT_EQ(obj.invoke("get_output16").result, veilhost::Value::int32(2));

  ASSERT_TRUE(obj.setProperty("input2", veilhost::Value::string("[a-z]*")));
  EXPECT_FALSE(field->replaceCharactersInRange(NSRange{0, 4}, u"ab1"));
  EXPECT_TRUE(field->replaceCharactersInRange(NSRange{0, 4}, u"xy"));
  EXPECT_EQ(field->stringValue().text(), u"xy");
}

}  // namespace
