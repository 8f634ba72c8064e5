// A field answers the length of its text, and keeps a selection within it,
// without copying the text: a long text, whose heap storage every copy shares
// until one is wiped, is not copied again (to be wiped) for each query,
// whether the field shows its value itself or through a formatter. Every heap
// block is tracked (support/live_heap.h).
#include <gtest/gtest.h>

#include <optional>

#include "appkit/ns_formatter.h"
#include "appkit/ns_text_field.h"
#include "appkit/ns_text_view.h"
#include "appkit/ns_window.h"
#include "support/live_heap.h"

namespace {

// A 40-character text: long enough for heap storage.
constexpr char16_t kText[] = u"S3cret!Zq/Kx7#Vw2$Mp9&Tg4*Lr8+Yh5=Nb3~Qd";
constexpr NSUInteger kLength = std::size(kText) - 1;

// Shows the value itself, as the hosted field's formatter does.
class ValueFormatter : public NSFormatter {
 public:
  std::optional<icu::UnicodeString> stringForObjectValue(const ObjectValue& value) override { return value; }
  bool getObjectValue(ObjectValue* value, const icu::UnicodeString& string, icu::UnicodeString*) override {
    if (value != nullptr) *value = string;
    return true;
  }
};

TEST(FieldLengthQueries, CopyNothing) {
  for (bool formatted : {false, true}) {
    SCOPED_TRACE(formatted ? "through a formatter" : "the value itself");
    auto window = Retained<NSWindow>::adopt(
        new NSWindow(NSMakeRect(0, 0, 300, 30), NSWindowStyleMaskBorderless, NSBackingStoreBuffered, false));
    auto field = Retained<NSTextField>::adopt(new NSTextField);
    auto formatter = Retained<ValueFormatter>::adopt(new ValueFormatter);
    if (formatted) field->setFormatter(formatter.get());
    field->setStringValue(icu::UnicodeString(kText));
    window->setContentView(field.get());
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    NSTextView* editor = window->fieldEditor(false, field.get());
    ASSERT_NE(editor, nullptr);

    const std::size_t before = live_heap::blocksHandedOut();
    EXPECT_EQ(field->stringLength(), kLength);
    EXPECT_EQ(editor->stringLength(), kLength);
    field->setSelectedRange(NSRange{5, 100});
    const NSRange kept = field->selectedRange();
    editor->setSelectedRange(NSRange{kLength + 3, 0});
    const NSRange end = editor->selectedRange();
    EXPECT_EQ(live_heap::blocksHandedOut(), before);

    EXPECT_EQ(kept.location, 5u);
    EXPECT_EQ(kept.length, kLength - 5);
    EXPECT_EQ(end.location, kLength);
    EXPECT_EQ(end.length, 0u);
    EXPECT_EQ(field->stringValue().text(), icu::UnicodeString(kText));
  }
}

}  // namespace
