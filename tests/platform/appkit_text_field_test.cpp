// Text fields, their cells and the formatter calls they make.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/appkit_seam.h"
#include "appkit_test_support.h"
#include "appkit/ns_text_field.h"

using ::testing::ElementsAre;

namespace {

// A cell subclass that centres its text through the flag word, as an
// application's centred cells do.
class CentringCell : public NSTextFieldCell {
 public:
  using NSTextFieldCell::NSTextFieldCell;
  // Only the NSCellVerticalCenteringFlag bit of _cFlags is set or cleared, and every other bit is
  // left as it was. Writing the flag word directly goes around the recorded setters.
  void setVerticalCentering(bool centre) {
    if (centre) {
      _cFlags |= NSCellVerticalCenteringFlag;
    } else {
      _cFlags &= ~NSCellVerticalCenteringFlag;
    }
  }
};

// A formatter that logs what it is asked and can be told to refuse or to
// rewrite edits.
class ScriptedFormatter : public NSFormatter {
 public:
  // Holds one entry per call, in call order, prefixed "string:", "object:" or "vet:" so tests can
  // filter by kind.
  std::vector<std::string> log;
  bool refuse = false;
  bool upperCase = false;  // rewrites accepted edits to upper case

  // The value passes through unchanged. An empty value is logged as "<nil>".
  std::optional<icu::UnicodeString> stringForObjectValue(const ObjectValue& value) override {
    log.push_back("string:" + utf8(value.value_or(u"<nil>")));
    return value;
  }
  // The object value is set to the text itself, and the conversion always succeeds.
  bool getObjectValue(ObjectValue* value, const icu::UnicodeString& string, icu::UnicodeString*) override {
    log.push_back("object:" + utf8(string));
    *value = string;
    return true;
  }
  // Logs the proposed text and selection next to the original text and selection. Returning false
  // refuses the edit; rewriting *partial in place changes the text the field keeps, as the
  // "rewritten" case shows.
  bool isPartialStringValid(icu::UnicodeString* partial, NSRange* proposed, const icu::UnicodeString& original,
                            NSRange originalRange, icu::UnicodeString*) override {
    log.push_back("vet:" + utf8(*partial) + " " + range(*proposed) + " from " + utf8(original) + " " +
                  range(originalRange));
    if (upperCase) partial->toUpper();
    return !refuse;
  }

  // toUTF8String appends to out and returns it, so out has to start empty.
  static std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
  }
  // Formats a range as "location+length"; for example {3, 0} becomes "3+0".
  static std::string range(NSRange r) { return std::to_string(r.location) + "+" + std::to_string(r.length); }
};

using AppKitTextField = AppKitTest;

// The defaults are checked on a secure field made with a 848 by 480 frame; the reported frame
// width is 848.
TEST_F(AppKitTextField, NewFieldAndNewCellDefaults) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSSecureTextField(NSMakeRect(8, 8, 848, 480)));
  EXPECT_TRUE(field->isEditable());
  EXPECT_TRUE(field->isSelectable());
  EXPECT_TRUE(field->isBezeled());
  EXPECT_FALSE(field->isBordered());
  EXPECT_EQ(field->bezelStyle(), NSTextFieldSquareBezel);
  EXPECT_EQ(field->alignment(), NSNaturalTextAlignment);
  EXPECT_EQ(field->backgroundColor(), nullptr);
  EXPECT_EQ(field->formatter(), nullptr);
  EXPECT_TRUE(field->stringValue().text().isEmpty());
  EXPECT_EQ(field->frame().size.width, 848);

  // A cell made on its own is a plain text cell: nothing editable, no bezel.
  Retained<NSTextFieldCell> cell = Retained<NSTextFieldCell>::adopt(new NSTextFieldCell(u"x"));
  EXPECT_FALSE(cell->isEditable());
  EXPECT_FALSE(cell->isBezeled());
  EXPECT_EQ(cell->stringValue().text(), u"x");
  // A cell created on its own has every flag bit clear.
  EXPECT_EQ(appkit_seam::cellFlags(cell.get()), 0u);
  EXPECT_TRUE(appkit_seam::calls().empty()) << "construction is not recorded";
}

// Setting the centring bit reads back as 0x40, the value of NSCellVerticalCenteringFlag that a
// later test compares against. Alignment set on the cell is recorded on the cell, with
// NSCenterTextAlignment logged as 2.
TEST_F(AppKitTextField, VerticalCentringFlagAndAlignment) {
  Retained<CentringCell> cell = Retained<CentringCell>::adopt(new CentringCell(u""));
  cell->setVerticalCentering(true);
  EXPECT_EQ(appkit_seam::cellFlags(cell.get()), 0x40u);
  cell->setVerticalCentering(false);
  EXPECT_EQ(appkit_seam::cellFlags(cell.get()), 0u);
  cell->setAlignment(NSCenterTextAlignment);
  EXPECT_EQ(cell->alignment(), 2u);
  EXPECT_THAT(appkit_seam::callsOn(cell.get()), ElementsAre("setAlignment: 2"));
}

// Each setter is recorded on the field with a short form of its argument: enums as numbers,
// booleans as YES/NO, the colour as components, the formatter as its class name, and the string
// only by its length (6). The values land on the cell, but nothing is recorded there.
TEST_F(AppKitTextField, SettersReachTheCellAndAreRecordedOnTheField) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField());
  Retained<NSColor> color = NSColor::colorWithCalibratedRed(0.2, 0.4, 0.6, 1);
  Retained<NSFormatter> formatter = Retained<NSFormatter>::adopt(new NSFormatter());
  field->setBezelStyle(NSTextFieldRoundedBezel);
  field->setBordered(true);
  field->setBezeled(false);
  field->setEditable(false);
  field->setSelectable(false);
  field->setAlignment(NSLeftTextAlignment);
  field->setBackgroundColor(color.get());
  field->setFormatter(formatter.get());
  field->setStringValue(u"secret");
  EXPECT_THAT(appkit_seam::callsOn(field.get()),
              ElementsAre("setBezelStyle: 1", "setBordered: YES", "setBezeled: NO", "setEditable: NO",
                          "setSelectable: NO", "setAlignment: 0", "setBackgroundColor: 0.2 0.4 0.6 1",
                          "setFormatter: NSFormatter", "setStringValue: 6"));
  EXPECT_TRUE(appkit_seam::callsOn(field->cell()).empty());

  NSTextFieldCell* cell = field->cell();
  EXPECT_EQ(cell->bezelStyle(), NSTextFieldRoundedBezel);
  EXPECT_TRUE(cell->isBordered());
  EXPECT_FALSE(cell->isBezeled());
  EXPECT_FALSE(cell->isEditable());
  EXPECT_EQ(cell->alignment(), NSLeftTextAlignment);
  EXPECT_EQ(cell->backgroundColor(), color.get());
  EXPECT_EQ(cell->formatter(), formatter.get());
  // Two references each: the test's handle and the cell's own.
  EXPECT_EQ(color->retainCount(), 2u);
  EXPECT_EQ(formatter->retainCount(), 2u);
}

// After setCell the field reports the new cell's settings (not bezeled, not editable, empty text),
// and the earlier value "abc" does not carry over. The formatter survives only because it was put
// on the new cell before the swap.
TEST_F(AppKitTextField, NewCellBringsItsOwnSettings) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField());
  Retained<NSFormatter> formatter = Retained<NSFormatter>::adopt(new NSFormatter());
  field->setFormatter(formatter.get());
  field->setStringValue(u"abc");

  Retained<CentringCell> cell = Retained<CentringCell>::adopt(new CentringCell(u""));
  cell->setVerticalCentering(true);
  cell->setFormatter(field->formatter());
  field->setCell(cell.get());
  EXPECT_EQ(field->cell(), cell.get());
  // One reference belongs to the test's handle and the other to the field.
  EXPECT_EQ(cell->retainCount(), 2u);
  EXPECT_FALSE(field->isBezeled());
  EXPECT_FALSE(field->isEditable());
  EXPECT_TRUE(field->stringValue().text().isEmpty());
  EXPECT_EQ(field->formatter(), formatter.get());
  EXPECT_EQ(appkit_seam::cellFlags(field->cell()), NSCellVerticalCenteringFlag);
  // Only setFormatter shows up, because setVerticalCentering writes the flag word directly and is
  // not recorded.
  EXPECT_THAT(appkit_seam::callsOn(cell.get()), ElementsAre("setFormatter: NSFormatter"));

  field->setCell(nullptr);  // ignored: a field always has a cell
  EXPECT_EQ(field->cell(), cell.get());
}

// setStringValue first converts the text through getObjectValue, so "object:ab" leads the log and
// the cell stores the object value. Reading stringValue and stringLength each converts back once,
// which gives the two "string:ab" entries.
TEST_F(AppKitTextField, ValueGoesThroughTheFormatter) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField());
  Retained<ScriptedFormatter> formatter = Retained<ScriptedFormatter>::adopt(new ScriptedFormatter());
  field->setFormatter(formatter.get());
  field->setStringValue(u"ab");
  ASSERT_FALSE(formatter->log.empty());
  EXPECT_EQ(formatter->log.front(), "object:ab");
  EXPECT_EQ(field->cell()->objectValue(), ObjectValue(u"ab"));
  formatter->log.clear();
  EXPECT_EQ(field->stringValue().text(), u"ab");
  EXPECT_EQ(field->stringLength(), 2u);  // the length of what the formatter shows
  EXPECT_THAT(formatter->log, ElementsAre("string:ab", "string:ab"));
}

// With the base formatter the object value still becomes "ab", but the displayed text is empty and
// its length is 0.
TEST_F(AppKitTextField, FormatterWithoutConversionKeepsTheText) {
  // The base formatter converts nothing and shows nothing.
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField());
  Retained<NSFormatter> formatter = Retained<NSFormatter>::adopt(new NSFormatter());
  field->setFormatter(formatter.get());
  field->setStringValue(u"ab");
  EXPECT_EQ(field->cell()->objectValue(), ObjectValue(u"ab"));
  EXPECT_TRUE(field->stringValue().text().isEmpty());
  EXPECT_EQ(field->stringLength(), 0u);
}

// The caret ends just past the replacement. Inserting "x" at 2 gives "abxcd" with the caret at 3,
// and deleting {1, 1} gives "acd" with the caret at 1. A refused edit is still logged as proposed
// ("abcde"), but the text, caret and return value show no change. The range {9, 3} is clipped to
// {4, 0}, so "z" is appended and the caret moves to 5. Every vet entry reports the original
// selection 2+0.
TEST_F(AppKitTextField, EditsAreVettedByTheFormatter) {
  struct Case {
    const char* name;
    NSRange range;
    const char16_t* replacement;
    bool refuse;
    bool upperCase;
    bool accepted;
    const char16_t* text;
    NSRange selection;
    const char* vet;
  };
  // The field holds "abcd" with the caret at 2 before each edit.
  const Case cases[] = {
      {"insert", {2, 0}, u"x", false, false, true, u"abxcd", {3, 0}, "vet:abxcd 3+0 from abcd 2+0"},
      {"delete backward", {1, 1}, u"", false, false, true, u"acd", {1, 0}, "vet:acd 1+0 from abcd 2+0"},
      {"paste over", {0, 4}, u"12345678", false, false, true, u"12345678", {8, 0},
       "vet:12345678 8+0 from abcd 2+0"},
      {"refused", {4, 0}, u"e", true, false, false, u"abcd", {2, 0}, "vet:abcde 5+0 from abcd 2+0"},
      {"rewritten", {4, 0}, u"e", false, true, true, u"ABCDE", {5, 0}, "vet:abcde 5+0 from abcd 2+0"},
      // A range past the text is cut to it.
      {"range past end", {9, 3}, u"z", false, false, true, u"abcdz", {5, 0}, "vet:abcdz 5+0 from abcd 2+0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSSecureTextField());
    Retained<ScriptedFormatter> formatter = Retained<ScriptedFormatter>::adopt(new ScriptedFormatter());
    field->setFormatter(formatter.get());
    field->setStringValue(u"abcd");
    field->setSelectedRange(NSMakeRange(2, 0));
    formatter->refuse = c.refuse;
    formatter->upperCase = c.upperCase;
    // Clearing the log drops the calls made by setStringValue, so only the edit's own formatter
    // calls remain.
    formatter->log.clear();
    EXPECT_EQ(field->replaceCharactersInRange(c.range, c.replacement), c.accepted);
    std::vector<std::string> vetted;
    // Reading stringValue can also log "string:" entries; only the "vet:" entries are compared.
    for (const std::string& entry : formatter->log) {
      if (entry.starts_with("vet:")) vetted.push_back(entry);
    }
    EXPECT_THAT(vetted, ElementsAre(c.vet));
    EXPECT_EQ(field->stringValue().text(), icu::UnicodeString(c.text));
    EXPECT_EQ(field->selectedRange(), c.selection);
  }
}

// Without a formatter the edit is accepted as given. The selection {3, 100} is clipped to the 5
// characters, giving {3, 2}, and setting the one-character "h" moves it to {1, 0}. Of these calls
// only setStringValue is recorded.
TEST_F(AppKitTextField, EditWithoutFormatterAndSelectionBounds) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField());
  EXPECT_TRUE(field->replaceCharactersInRange(NSMakeRange(0, 0), u"hello"));
  EXPECT_EQ(field->stringValue().text(), u"hello");
  field->setSelectedRange(NSMakeRange(3, 100));
  EXPECT_EQ(field->selectedRange(), NSMakeRange(3, 2));
  field->setStringValue(u"h");
  EXPECT_EQ(field->selectedRange(), NSMakeRange(1, 0));
  EXPECT_TRUE(appkit_seam::callsOn(field.get()) == std::vector<std::string>{"setStringValue: 1"})
      << "edits are not recorded";
}

// The field accepts first responder while it is editable or selectable, and refuses only once both
// are off. Each answer is recorded with its result.
TEST_F(AppKitTextField, FirstResponderAnswers) {
  Retained<NSTextField> field = Retained<NSTextField>::adopt(new NSTextField());
  EXPECT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->resignFirstResponder());
  field->setEditable(false);
  EXPECT_TRUE(field->becomeFirstResponder());  // still selectable
  field->setSelectable(false);
  EXPECT_FALSE(field->becomeFirstResponder());
  EXPECT_THAT(appkit_seam::callsOn(field.get()),
              ElementsAre("becomeFirstResponder YES", "resignFirstResponder YES", "setEditable: NO",
                          "becomeFirstResponder YES", "setSelectable: NO", "becomeFirstResponder NO"));
}

}  // namespace
