// Graphics state, transforms, rectangles and lines of the drawing context,
// read back from the image's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "cg_test_support.h"

using cg_image::Pixel;
using cg_test::makeContext;
using cg_test::pixel;

namespace {

// Pixels compare straight red, green, blue and alpha values from 0 to 255.
const Pixel kWhite{255, 255, 255, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kBlack{0, 0, 0, 255};

// Flipped with height 10, user rows 1 to 3 map to device rows 10-3 = 7 through 10-1-1 = 8; without
// the flip they are device rows 1 and 2. The checks look at two opposite corners and at one pixel
// past each edge.
TEST(CGContext, FillRectLandsWhereTheTransformPutsIt) {
  struct Case {
    const char* name;
    bool flipped;
    int top;  // first device row of the 3x2 rectangle at user (2, 1)
  };
  // 20x10 image: flipped, user row 1..3 is device rows 7..8 (10 - 3 = 7).
  const Case cases[] = {{"flipped", true, 7}, {"device space", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ctx = makeContext(20, 10);
    if (c.flipped) cg_test::flip(ctx.get(), 10);
    cg_test::paintWhite(ctx.get());
    CGContextSetRGBFillColor(ctx.get(), 1, 0, 0, 1);
    CGContextFillRect(ctx.get(), CGRectMake(2, 1, 3, 2));
    EXPECT_EQ(pixel(ctx.get(), 2, c.top), kRed);
    EXPECT_EQ(pixel(ctx.get(), 4, c.top + 1), kRed);
    EXPECT_EQ(pixel(ctx.get(), 1, c.top), kWhite);
    EXPECT_EQ(pixel(ctx.get(), 5, c.top), kWhite);
    EXPECT_EQ(pixel(ctx.get(), 2, c.top - 1), kWhite);
    EXPECT_EQ(pixel(ctx.get(), 2, c.top + 2), kWhite);
  }
}

// A fill at half alpha reads back with alpha near 128 while blue stays at 255, so the read-back
// colour is not multiplied by alpha. The image starts transparent, so no other colour is mixed in.
TEST(CGContext, TranslucentFillReadsBackStraight) {
  auto ctx = makeContext(4, 4);
  CGContextSetRGBFillColor(ctx.get(), 0, 0, 1, 0.5);
  CGContextFillRect(ctx.get(), CGRectMake(0, 0, 4, 4));
  Pixel p = pixel(ctx.get(), 1, 1);
  EXPECT_NEAR(p.alpha, 128, 1);
  EXPECT_EQ(p.blue, 255);
  EXPECT_EQ(p.red, 0);
}

// With the flip, user y 28 to 8 becomes device y 2 to 22, which covers pixel rows 2 through 21. At
// x 10.5 a one-wide line fills exactly column 10. The red fill colour is set to show that stroking
// uses the stroke colour instead.
TEST(CGContext, StrokedLineUsesStrokeColourAndWidth) {
  // The caret of a 30-point-high field: (x, h - 2) to (x, h - 22), width 1.
  auto ctx = makeContext(20, 30);
  cg_test::flip(ctx.get(), 30);
  cg_test::paintWhite(ctx.get());
  CGContextSetRGBFillColor(ctx.get(), 1, 0, 0, 1);
  CGContextSetRGBStrokeColor(ctx.get(), 0, 0, 0, 1);
  CGContextSetLineWidth(ctx.get(), 1);
  CGContextBeginPath(ctx.get());
  CGContextMoveToPoint(ctx.get(), 10.5, 28);
  CGContextAddLineToPoint(ctx.get(), 10.5, 8);
  CGContextStrokePath(ctx.get());
  for (int y = 2; y <= 21; ++y) EXPECT_EQ(pixel(ctx.get(), 10, y), kBlack) << "row " << y;
  EXPECT_EQ(pixel(ctx.get(), 10, 1), kWhite);
  EXPECT_EQ(pixel(ctx.get(), 10, 22), kWhite);
  EXPECT_EQ(pixel(ctx.get(), 9, 10), kWhite);
  EXPECT_EQ(pixel(ctx.get(), 11, 10), kWhite);

  // The stroke emptied the path: stroking again paints nothing.
  CGContextSetRGBStrokeColor(ctx.get(), 1, 0, 0, 1);
  // Stroking consumed the path, so the red stroke leaves the black line untouched.
  CGContextStrokePath(ctx.get());
  EXPECT_EQ(pixel(ctx.get(), 10, 10), kBlack);
}

// The path started before FillRect is still there afterwards. Stroking it draws black, since no
// stroke colour was set, and column 5 turns black.
TEST(CGContext, FillRectKeepsThePathBeingBuilt) {
  auto ctx = makeContext(20, 20);
  cg_test::paintWhite(ctx.get());
  CGContextMoveToPoint(ctx.get(), 5.5, 0);
  CGContextAddLineToPoint(ctx.get(), 5.5, 20);
  CGContextSetRGBFillColor(ctx.get(), 1, 0, 0, 1);
  CGContextFillRect(ctx.get(), CGRectMake(10, 0, 5, 5));
  CGContextStrokePath(ctx.get());
  EXPECT_EQ(pixel(ctx.get(), 5, 10), kBlack);
  EXPECT_EQ(pixel(ctx.get(), 12, 2), kRed);
}

// The save captures red and the identity transform. Restoring undoes both the green colour and the
// 10-unit shift, so the fill appears red at the origin and nothing reaches x 10.
TEST(CGContext, RestoreBringsBackColourAndTransform) {
  auto ctx = makeContext(20, 10);
  cg_test::paintWhite(ctx.get());
  CGContextSetRGBFillColor(ctx.get(), 1, 0, 0, 1);
  CGContextSaveGState(ctx.get());
  CGContextSetRGBFillColor(ctx.get(), 0, 1, 0, 1);
  CGContextTranslateCTM(ctx.get(), 10, 0);
  CGContextRestoreGState(ctx.get());
  CGContextFillRect(ctx.get(), CGRectMake(0, 0, 2, 2));
  EXPECT_EQ(pixel(ctx.get(), 0, 0), kRed);
  EXPECT_EQ(pixel(ctx.get(), 10, 0), kWhite);

  // A restore without a save is ignored; drawing goes on.
  CGContextRestoreGState(ctx.get());
  CGContextFillRect(ctx.get(), CGRectMake(4, 4, 2, 2));
  EXPECT_EQ(pixel(ctx.get(), 4, 4), kRed);
}

// Each case leaves a transform that is zero, infinite, NaN, or too large or too small to use. The
// two 1e308 shifts add up to 2e308, which is past the largest double. The fill must leave the
// image white; once restore brings back the saved state, drawing works again.
TEST(CGContext, DegenerateTransformDrawsNothingUntilRestored) {
  struct Case {
    const char* name;
    void (*collapse)(CGContextRef);
  };
  const Case cases[] = {
      {"zero scale", [](CGContextRef c) { CGContextScaleCTM(c, 0, 1); }},
      {"infinite scale", [](CGContextRef c) { CGContextScaleCTM(c, 1, std::numeric_limits<double>::infinity()); }},
      {"NaN translation", [](CGContextRef c) { CGContextTranslateCTM(c, std::nan(""), 0); }},
      {"overflowing translation",
       [](CGContextRef c) {
         CGContextTranslateCTM(c, 1e308, 0);
         CGContextTranslateCTM(c, 1e308, 0);
       }},
      {"vanishing scale", [](CGContextRef c) { CGContextScaleCTM(c, 1e-200, 1e-200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ctx = makeContext(10, 10);
    cg_test::paintWhite(ctx.get());
    CGContextSetRGBFillColor(ctx.get(), 1, 0, 0, 1);
    CGContextSaveGState(ctx.get());
    c.collapse(ctx.get());
    CGContextFillRect(ctx.get(), CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(pixel(ctx.get(), 5, 5), kWhite);
    CGContextRestoreGState(ctx.get());
    CGContextFillRect(ctx.get(), CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(pixel(ctx.get(), 5, 5), kRed);
  }
}

// Every call accepts a null context without effect. Queries return zeros: the text position (0,
// 0), an image width of 0, and false from writePNG.
TEST(CGContext, NullContextIsHarmless) {
  CGContextSaveGState(nullptr);
  CGContextRestoreGState(nullptr);
  CGContextTranslateCTM(nullptr, 1, 1);
  CGContextScaleCTM(nullptr, 1, -1);
  CGContextSetRGBFillColor(nullptr, 1, 1, 1, 1);
  CGContextSetRGBStrokeColor(nullptr, 1, 1, 1, 1);
  CGContextSetLineWidth(nullptr, 1);
  CGContextFillRect(nullptr, CGRectMake(0, 0, 1, 1));
  CGContextBeginPath(nullptr);
  CGContextMoveToPoint(nullptr, 0, 0);
  CGContextAddLineToPoint(nullptr, 1, 1);
  CGContextStrokePath(nullptr);
  CGContextSelectFont(nullptr, "Arial", 16, kCGEncodingMacRoman);
  CGContextSetCharacterSpacing(nullptr, 3);
  CGContextSetTextDrawingMode(nullptr, kCGTextFillStroke);
  CGContextSetTextMatrix(nullptr, CGAffineTransformIdentity);
  CGContextShowTextAtPoint(nullptr, 0, 0, "*", 1);
  CGPoint p = CGContextGetTextPosition(nullptr);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(cg_image::imageWidth(nullptr), 0);
  EXPECT_FALSE(cg_image::writePNG(nullptr, "/nonexistent"));
}

// Negative sizes are rejected, and so is 2^20 by 2^20, which is 2^40 pixels. A 0 by 0 context is
// still created.
TEST(CGImageContext, SizesPixelsAndPNG) {
  EXPECT_EQ(cg_image::createImageContext(-1, 10), nullptr);
  EXPECT_EQ(cg_image::createImageContext(10, -1), nullptr);
  EXPECT_EQ(cg_image::createImageContext(1 << 20, 1 << 20), nullptr);
  auto empty = makeContext(0, 0);
  ASSERT_NE(empty, nullptr);

  auto ctx = makeContext(7, 3);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(cg_image::imageWidth(ctx.get()), 7);
  EXPECT_EQ(cg_image::imageHeight(ctx.get()), 3);
  EXPECT_EQ(pixel(ctx.get(), 0, 0), (Pixel{0, 0, 0, 0})) << "a new image is transparent";

  Pixel untouched{1, 2, 3, 4};
  // Each coordinate is one step past an edge. The read fails and must not write to the pixel
  // passed in.
  for (auto [x, y] : {std::pair{-1, 0}, {7, 0}, {0, -1}, {0, 3}}) {
    EXPECT_FALSE(cg_image::readPixel(ctx.get(), x, y, &untouched));
  }
  EXPECT_EQ(untouched, (Pixel{1, 2, 3, 4}));

  // One opaque red pixel at (2, 1) survives the trip through a PNG file.
  CGContextSetRGBFillColor(ctx.get(), 1, 0, 0, 1);
  CGContextFillRect(ctx.get(), CGRectMake(2, 1, 1, 1));
  const std::string path = ::testing::TempDir() + "cg_image_context_test.png";
  ASSERT_TRUE(cg_image::writePNG(ctx.get(), path));
  {
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    // The file has to begin with the standard 8-byte PNG signature.
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  }
  cg_image::ImageContext back = cg_image::readPNG(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(cg_image::imageWidth(back.get()), 7);
  EXPECT_EQ(cg_image::imageHeight(back.get()), 3);
  EXPECT_EQ(pixel(back.get(), 2, 1), (Pixel{255, 0, 0, 255}));
  // The neighbouring pixel stays fully transparent after the round trip, so zero alpha is
  // preserved and only the filled pixel changed.
  EXPECT_EQ(pixel(back.get(), 3, 1), (Pixel{0, 0, 0, 0}));
  std::remove(path.c_str());
  // Writing into a directory that does not exist fails, and reading from it returns null.
  EXPECT_FALSE(cg_image::writePNG(ctx.get(), "/nonexistent-directory/x.png"));
  EXPECT_EQ(cg_image::readPNG("/nonexistent-directory/x.png"), nullptr);
}

}  // namespace
