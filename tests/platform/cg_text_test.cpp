// Text drawing of the drawing context: font metrics, character spacing, the
// text position, orientation and drawing modes. "Arial" resolves to
// Liberation Sans, whose asterisk advances 797/2048 em: 6.2265625 points at
// size 16.
#include <gtest/gtest.h>

#include <string>

#include "cg_test_support.h"

using cg_test::makeContext;

namespace {

constexpr double kAsteriskAdvance = 797.0 * 16 / 2048;  // 6.2265625

// A field-like context: 300x30, y-up, white, black outlined Arial 16.
cg_image::ImageContext fieldContext(double spacing) {
  auto ctx = makeContext(300, 30);
  CGContextRef c = ctx.get();
  cg_test::flip(c, 30);
  cg_test::paintWhite(c);
  CGContextSetLineWidth(c, 0.5);
  CGContextSelectFont(c, "Arial", 16, kCGEncodingMacRoman);
  CGContextSetCharacterSpacing(c, spacing);
  CGContextSetRGBFillColor(c, 0, 0, 0, 1);
  CGContextSetRGBStrokeColor(c, 0, 0, 0, 1);
  CGContextSetTextDrawingMode(c, kCGTextFillStroke);
  CGContextSetTextMatrix(c, CGAffineTransformIdentity);
  return ctx;
}

double penAfter(CGContextRef c, double x, const std::string& text) {
  CGContextShowTextAtPoint(c, x, 12, text.data(), text.size());
  return CGContextGetTextPosition(c).x;
}

TEST(CGText, AdvanceIsTheFontsOwnPlusSpacing) {
  EXPECT_EQ(kAsteriskAdvance, 6.2265625);
  struct Case {
    std::string text;
    double spacing;
    double expected;
  };
  const Case cases[] = {
      {"*", 0, 5 + kAsteriskAdvance},
      {"*", 3, 5 + kAsteriskAdvance + 3},
      {"***", 3, 5 + 3 * (kAsteriskAdvance + 3)},  // the field's caret after three masked characters
      {"***", -1, 5 + 3 * (kAsteriskAdvance - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " spacing " + std::to_string(c.spacing));
    auto ctx = fieldContext(c.spacing);
    EXPECT_DOUBLE_EQ(penAfter(ctx.get(), 5, c.text), c.expected);
    EXPECT_EQ(CGContextGetTextPosition(ctx.get()).y, 12);
  }
  auto ctx = fieldContext(3);
  EXPECT_NEAR(penAfter(ctx.get(), 5, "***"), 32.68, 0.005);
}

TEST(CGText, GlyphsArePlacedOneAdvanceApart) {
  // With spacing 3 each asterisk's ink starts 9.23 points after the one
  // before; with spacing 6, 12.23.
  struct Case {
    double spacing;
    int low, high;
  };
  for (const Case& c : {Case{3, 9, 10}, Case{6, 12, 13}}) {
    SCOPED_TRACE(c.spacing);
    auto ctx = fieldContext(c.spacing);
    penAfter(ctx.get(), 5, "***");
    std::vector<int> starts = cg_test::inkRunStarts(ctx.get());
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_GE(starts[0], 5);
    for (int i = 1; i < 3; ++i) {
      EXPECT_GE(starts[i] - starts[i - 1], c.low);
      EXPECT_LE(starts[i] - starts[i - 1], c.high);
    }
  }
}

TEST(CGText, DrawingInPiecesEqualsDrawingAtOnce) {
  auto whole = fieldContext(3);
  auto pieces = fieldContext(3);
  double end = penAfter(whole.get(), 5, "a*b");
  double x = 5;
  for (const char* piece : {"a", "*", "b"}) x = penAfter(pieces.get(), x, piece);
  EXPECT_DOUBLE_EQ(x, end);
  // Same places; where neighbouring glyphs' edges share a pixel, painting
  // them one after the other blends that pixel slightly differently.
  for (int y = 0; y < 30; ++y) {
    for (int px = 0; px < 60; ++px) {
      cg_image::Pixel a = cg_test::pixel(whole.get(), px, y);
      cg_image::Pixel b = cg_test::pixel(pieces.get(), px, y);
      ASSERT_NEAR(a.red, b.red, 8) << px << "," << y;
    }
  }
}

TEST(CGText, TextIsUprightInYUpSpace) {
  // Baseline at user y 12 of a 30-high image is device row 18. In the
  // field's y-up space "H" stands on the baseline; in y-down device space the
  // same calls hang it below the baseline, as the platform does.
  struct Case {
    bool flipped;
    int baselineRow;
    bool inkAbove;
  };
  for (const Case& c : {Case{true, 18, true}, Case{false, 12, false}}) {
    SCOPED_TRACE(c.flipped ? "y-up" : "y-down");
    auto ctx = makeContext(60, 30);
    CGContextRef g = ctx.get();
    if (c.flipped) cg_test::flip(g, 30);
    cg_test::paintWhite(g);
    CGContextSelectFont(g, "Arial", 16, kCGEncodingMacRoman);
    CGContextShowTextAtPoint(g, 5, 12, "H", 1);
    cg_test::InkBox box = cg_test::inkBox(g);
    ASSERT_FALSE(box.empty());
    // The cap height of Liberation Sans is 1409/2048 em: 11 points at 16.
    EXPECT_EQ(box.bottom - box.top + 1, 11);
    if (c.inkAbove) {
      EXPECT_EQ(box.bottom, c.baselineRow - 1);
    } else {
      EXPECT_EQ(box.top, c.baselineRow);
    }
  }
}

TEST(CGText, TextMatrixScalesGlyphsAndSpacing) {
  auto ctx = fieldContext(1);
  CGContextSetTextMatrix(ctx.get(), CGAffineTransformMake(2, 0, 0, 2, 10, 4));
  CGPoint start = CGContextGetTextPosition(ctx.get());
  EXPECT_EQ(start.x, 10);
  EXPECT_EQ(start.y, 4);
  CGContextShowText(ctx.get(), "*", 1);
  EXPECT_DOUBLE_EQ(CGContextGetTextPosition(ctx.get()).x, 10 + 2 * (kAsteriskAdvance + 1));
  CGAffineTransform m = CGContextGetTextMatrix(ctx.get());
  EXPECT_EQ(m.a, 2);
  EXPECT_EQ(m.d, 2);
  EXPECT_DOUBLE_EQ(m.tx, 10 + 2 * (kAsteriskAdvance + 1));
}

TEST(CGText, DrawingModesPaintWithTheirColours) {
  struct Case {
    CGTextDrawingMode mode;
    bool red, blue;  // fill red, stroke blue
  };
  const Case cases[] = {
      {kCGTextFill, true, false},
      {kCGTextStroke, false, true},
      {kCGTextFillStroke, true, true},
      {kCGTextInvisible, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto ctx = makeContext(120, 60);
    CGContextRef g = ctx.get();
    cg_test::paintWhite(g);
    cg_test::flip(g, 60);
    CGContextSelectFont(g, "Arial", 48, kCGEncodingMacRoman);
    CGContextSetRGBFillColor(g, 1, 0, 0, 1);
    CGContextSetRGBStrokeColor(g, 0, 0, 1, 1);
    CGContextSetLineWidth(g, 2);
    CGContextSetTextDrawingMode(g, c.mode);
    CGContextShowTextAtPoint(g, 5, 10, "H", 1);
    EXPECT_GT(CGContextGetTextPosition(g).x, 5) << "every mode advances";
    bool red = false, blue = false;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 120; ++x) {
        cg_image::Pixel p = cg_test::pixel(g, x, y);
        red = red || (p.red == 255 && p.green == 0 && p.blue == 0);
        blue = blue || (p.blue == 255 && p.green == 0 && p.red == 0);
      }
    }
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(blue, c.blue);
  }
}

TEST(CGText, OutlinedGlyphsFollowEveryChangeOfLook) {
  // The same glyph at the same place, drawn again with another stroke colour
  // or line width, must show the new look.
  struct Look {
    double blue, green;
    double lineWidth;
  };
  const Look looks[] = {{1, 0, 1}, {0, 1, 1}, {0, 1, 4}};
  int previousWidth = 0;
  for (const Look& look : looks) {
    auto ctx = makeContext(60, 40);
    CGContextRef g = ctx.get();
    cg_test::paintWhite(g);
    cg_test::flip(g, 40);
    CGContextSelectFont(g, "Arial", 24, kCGEncodingMacRoman);
    CGContextSetRGBStrokeColor(g, 0, look.green, look.blue, 1);
    CGContextSetLineWidth(g, look.lineWidth);
    CGContextSetTextDrawingMode(g, kCGTextStroke);
    CGContextShowTextAtPoint(g, 10, 10, "I", 1);
    cg_test::InkBox box = cg_test::inkBox(g);
    ASSERT_FALSE(box.empty());
    bool blueInk = false, greenInk = false;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        cg_image::Pixel p = cg_test::pixel(g, x, y);
        blueInk = blueInk || (p.red < 150 && p.green < 150 && p.blue > 200);
        greenInk = greenInk || (p.red < 150 && p.green > 200 && p.blue < 150);
      }
    }
    EXPECT_EQ(blueInk, look.blue == 1) << "stroke colour";
    EXPECT_EQ(greenInk, look.green == 1) << "stroke colour";
    int width = box.right - box.left + 1;
    if (look.lineWidth > 1) {
      EXPECT_GE(width, previousWidth + 2) << "line width";
    }
    previousWidth = width;
  }
}

TEST(CGText, NothingToDraw) {
  auto ctx = makeContext(40, 30);
  CGContextRef g = ctx.get();
  cg_test::paintWhite(g);
  // No font selected yet: no ink, no advance.
  CGContextShowTextAtPoint(g, 5, 12, "*", 1);
  EXPECT_EQ(CGContextGetTextPosition(g).x, 5);
  CGContextSelectFont(g, "Arial", 16, kCGEncodingMacRoman);
  CGContextShowText(g, nullptr, 3);
  CGContextShowText(g, "*", 0);
  EXPECT_EQ(CGContextGetTextPosition(g).x, 5);
  EXPECT_TRUE(cg_test::inkBox(g).empty());
  // A font that cannot be scaled has no ink and no advance, but spacing
  // still counts; and the context goes on drawing afterwards.
  CGContextSetCharacterSpacing(g, 2);
  for (double size : {0.0, 1e-160, 1e200}) {
    SCOPED_TRACE(size);
    CGContextSelectFont(g, "Arial", size, kCGEncodingMacRoman);
    CGContextShowTextAtPoint(g, 5, 12, "**", 2);
    EXPECT_EQ(CGContextGetTextPosition(g).x, 9);
    EXPECT_TRUE(cg_test::inkBox(g).empty());
  }
  CGContextSelectFont(g, "Arial", 16, kCGEncodingMacRoman);
  CGContextShowTextAtPoint(g, 5, 12, "*", 1);
  EXPECT_FALSE(cg_test::inkBox(g).empty());
}

TEST(CGText, BytesAreMacRoman) {
  // 0x8E is e-acute in Mac OS Roman: it advances as "e" does (1139/2048 em),
  // not as the missing-glyph box.
  auto ctx = fieldContext(0);
  double eAcute = penAfter(ctx.get(), 0, "\x8E");
  double e = penAfter(ctx.get(), 0, "e");
  EXPECT_DOUBLE_EQ(e, 1139.0 * 16 / 2048);
  EXPECT_DOUBLE_EQ(eAcute, e);
}

}  // namespace
