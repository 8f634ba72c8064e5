// The self-drawn field's drawing, read back from the pixels of the surface the
// host's drawings paint into: the white box, one asterisk per character (the
// characters themselves in clear mode), the caret's place and visibility, and
// the caret placed by a click.
#include <gtest/gtest.h>

#include <functional>

#include "coregraphics/glyph_images_seam.h"
#include "field_test_support.h"

namespace {

using field_test::darkness;
using field_test::FieldHarness;
using field_test::kCaretOnlyRow;
using field_test::lineXInRow;
using field_test::penAfterAsterisks;
using field_test::pixel;
using veilhost::namedKey;

using FieldDrawing = FieldHarness;

constexpr cg_image::Pixel kWhite{255, 255, 255, 255};
constexpr double kTolerance = 0.05;  // of a point, for lines read back from antialiased pixels

TEST_F(FieldDrawing, ThreeMaskedCharactersPutTheCaretAt32_68) {
  veilhost::Instance& instance = field();
  instance.typeText("abc");
  CGContextRef c = surface();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(cg_image::imageWidth(c), 300);
  ASSERT_EQ(cg_image::imageHeight(c), 30);
  EXPECT_EQ(pixel(c, 0, 0), kWhite);
  EXPECT_EQ(pixel(c, 299, 29), kWhite);

  // Unfocused, the caret is white: only the three asterisks have ink, one
  // advance plus spacing (9.23 points) apart, starting at the pen (x 5).
  std::vector<int> starts = field_test::inkRunStarts(c, 0, 30);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_GE(starts[0], 5);
  EXPECT_LE(starts[0], 7);
  EXPECT_EQ(starts[1] - starts[0], 9);
  EXPECT_EQ(starts[2] - starts[1], 9);
  EXPECT_EQ(lineXInRow(c, kCaretOnlyRow), -1);
  // An asterisk sits high: nothing between it and the baseline (row 18).
  EXPECT_TRUE(field_test::inkRunStarts(c, 14, 30).empty());

  instance.focus(true);
  EXPECT_NEAR(penAfterAsterisks(3), 32.68, 0.005);
  EXPECT_NEAR(lineXInRow(c, kCaretOnlyRow), penAfterAsterisks(3), kTolerance);
  // The caret runs from 2 to 22 points below the top.
  const int caretColumn = 32;
  EXPECT_LT(darkness(pixel(c, caretColumn, 1)), 0.05);
  EXPECT_GT(darkness(pixel(c, caretColumn, 2)), 0.5);
  EXPECT_GT(darkness(pixel(c, caretColumn, 21)), 0.5);
  EXPECT_LT(darkness(pixel(c, caretColumn, 22)), 0.05);
}

TEST_F(FieldDrawing, CaretSitsAtThePenAfterTheCharactersBeforeIt) {
  veilhost::Instance& instance = field();
  instance.focus(true);
  instance.typeText("abc");
  for (int index = 3; index >= 0; --index) {
    SCOPED_TRACE(index);
    ASSERT_EQ(caret(instance), index);
    EXPECT_NEAR(lineXInRow(surface(), kCaretOnlyRow), penAfterAsterisks(index), kTolerance);
    instance.press(*namedKey("left"));
  }
}

TEST_F(FieldDrawing, EmptyFieldShowsTheCaretAtTheStart) {
  veilhost::Instance& instance = field();
  instance.focus(true);
  EXPECT_NEAR(lineXInRow(surface(), kCaretOnlyRow), 5, kTolerance);
}

TEST_F(FieldDrawing, ClearModeDrawsTheCharactersThemselves) {
  veilhost::Instance& instance = field({{"input0", "1"}});
  instance.focus(true);
  instance.typeText("abc");
  CGContextRef c = surface();
  // Letters stand on the baseline, where asterisks leave the rows empty.
  EXPECT_FALSE(field_test::inkRunStarts(c, 14, 18).empty());
  // a, b and c advance 1139, 1139 and 1024 units of 2048 in Arial's metrics.
  const double expected = 5 + (1139 + 1139 + 1024) * 16.0 / 2048 + 3 * 3;
  EXPECT_NEAR(lineXInRow(c, kCaretOnlyRow), expected, kTolerance);
}

// Drawing the text keeps an image of each glyph it outlines, in a field that
// shows its characters images of what was typed: clearing the field or
// destroying it drops them, and the next drawing makes what it needs again.
TEST_F(FieldDrawing, ClearingOrDestroyingTheFieldDropsTheImagesOfItsGlyphs) {
  const struct {
    const char* what;
    std::function<void(veilhost::Instance&, veilhost::ScriptObject&)> close;
  } cases[] = {
      {"ClearSeCtrl", [](veilhost::Instance&, veilhost::ScriptObject& obj) { obj.invoke("ClearSeCtrl"); }},
      {"NPP_Destroy", [](veilhost::Instance& instance, veilhost::ScriptObject&) { instance.destroy(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    veilhost::Instance& instance = field({{"input0", "1"}});
    instance.focus(true);
    instance.typeText("Zq7");
    EXPECT_GT(glyph_images_seam::keptCount(), 0u);
    c.close(instance, page(instance));
    EXPECT_EQ(glyph_images_seam::keptCount(), 0u);
  }
  // A cleared field draws its next text as before.
  veilhost::Instance& instance = field({{"input0", "1"}});
  instance.typeText("abc");
  page(instance).invoke("ClearSeCtrl");
  instance.typeText("abc");
  EXPECT_GT(glyph_images_seam::keptCount(), 0u);
  EXPECT_FALSE(field_test::inkRunStarts(surface(surfaces.size() - 1), 14, 18).empty());
}

TEST_F(FieldDrawing, CaretBlinksWhileFocusedAndHidesWhenBlurred) {
  veilhost::Instance& instance = field();
  instance.typeText("ab");
  auto caretShown = [&] { return lineXInRow(surface(), kCaretOnlyRow) >= 0; };
  EXPECT_FALSE(caretShown());
  instance.focus(true);
  EXPECT_TRUE(caretShown());
  veilhost::Browser::get().advance(500);
  EXPECT_FALSE(caretShown());
  veilhost::Browser::get().advance(500);
  EXPECT_TRUE(caretShown());
  instance.focus(false);
  EXPECT_FALSE(caretShown());
}

TEST_F(FieldDrawing, TheWholeWindowIsTheWhiteBoxAndTheTextHangsFromTheTop) {
  veilhost::Instance& instance = field();
  instance.setWindow(120, 44);
  instance.focus(true);
  instance.typeText("a");
  CGContextRef c = surface();
  ASSERT_EQ(cg_image::imageHeight(c), 44);
  for (auto [x, y] : {std::pair{0, 0}, {119, 0}, {0, 43}, {119, 43}, {60, 30}}) {
    EXPECT_EQ(pixel(c, x, y), kWhite) << x << "," << y;
  }
  // Pen and caret are placed from the bottom edge of a y-up box: in the
  // picture they keep their distance from the top whatever the height.
  EXPECT_NEAR(lineXInRow(c, kCaretOnlyRow), penAfterAsterisks(1), kTolerance);
  EXPECT_EQ(lineXInRow(c, 22), -1);
  EXPECT_TRUE(field_test::inkRunStarts(c, 14, 44).size() == 1u) << "only the caret below the asterisk";
}

// A left click is placed by the next drawing: after the character whose right
// edge (with spacing) lies right of the click by at most 8 points, else
// before it; past the end of the text, at the end.
TEST_F(FieldDrawing, ClickPlacesTheCaretByTheCharacterEdges) {
  // Pen x after each asterisk: 14.23, 23.45, 32.68.
  const struct {
    double x;
    int caret;
  } cases[] = {
      {0, 0},      // the first edge lies 14.23 right: more than 8, before it
      {6, 0},      // 8.23 right: still before it
      {6.5, 1},    // 7.73 right: after it
      {14.2, 1},   // just left of the first edge: after the first character
      {14.3, 1},   // past the first edge; the second lies 9.15 right: before it
      {16, 2},     // 7.45 right of the second edge: after it
      {30, 3},     // 2.68 left of the last edge: after it
      {32.7, 3},   // past every edge: at the end
      {250, 3},
  };
  veilhost::Instance& instance = field();
  instance.focus(true);
  instance.typeText("abc");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    instance.press(*namedKey("down"));
    instance.mouseDown(c.x, 15);
    EXPECT_EQ(caret(instance), c.caret);
    EXPECT_FALSE(record(instance)->caretFromMouse);
    EXPECT_NEAR(lineXInRow(surface(), kCaretOnlyRow), penAfterAsterisks(c.caret), kTolerance);
  }
  // Typing goes in at the placed caret.
  instance.mouseDown(10, 15);
  instance.typeText("x");
  EXPECT_EQ(text(instance), "axbc");
  EXPECT_EQ(caret(instance), 2);
}

TEST_F(FieldDrawing, OnlyTheLeftButtonPlacesTheCaret) {
  veilhost::Instance& instance = field();
  instance.typeText("abc");
  instance.clearRecords();
  instance.mouseDown(6, 15, 1);
  EXPECT_EQ(caret(instance), 3);
  EXPECT_FALSE(record(instance)->caretFromMouse);
  EXPECT_EQ(instance.invalidations().size(), 1u) << "any button redraws";
  EXPECT_EQ(instance.draws().size(), 1u);
}

// A click into an empty field is spent by the drawing that follows it: it
// must not send the caret to the click's place once text has been typed.
TEST_F(FieldDrawing, ClickIntoAnEmptyFieldDoesNotMoveTheCaretLater) {
  veilhost::Instance& instance = field();
  instance.focus(true);
  instance.mouseDown(1, 15);
  EXPECT_FALSE(record(instance)->caretFromMouse);
  instance.typeText("abc");
  EXPECT_EQ(text(instance), "abc");
  EXPECT_EQ(caret(instance), 3);
}

TEST_F(FieldDrawing, DrawingWithoutAContextDrawsNothing) {
  veilhost::Instance& instance = newInstance();  // no surface: delivered drawings have no context
  instance.typeText("ab");
  instance.mouseDown(1, 15);
  EXPECT_EQ(instance.draw(nullptr), 1);
  EXPECT_EQ(caret(instance), 2);
}

}  // namespace
