// Shared by the drawing-context tests: an image context, the field's flip to
// a y-up user space, and readers of what was painted.
#pragma once

#include <climits>
#include <vector>

#include "coregraphics/cg_context.h"
#include "coregraphics/cg_image_context.h"

namespace cg_test {

inline cg_image::ImageContext makeContext(int width, int height) {
  return cg_image::ImageContext(cg_image::createImageContext(width, height));
}

// y-up user space with the origin at the bottom left, as the field draws.
inline void flip(CGContextRef c, int height) {
  CGContextTranslateCTM(c, 0, height);
  CGContextScaleCTM(c, 1, -1);
}

inline void paintWhite(CGContextRef c) {
  CGContextSaveGState(c);
  CGContextSetRGBFillColor(c, 1, 1, 1, 1);
  CGContextFillRect(c, CGRectMake(-1e4, -1e4, 2e4, 2e4));
  CGContextRestoreGState(c);
}

inline cg_image::Pixel pixel(CGContextRef c, int x, int y) {
  cg_image::Pixel p;
  cg_image::readPixel(c, x, y, &p);
  return p;
}

// Painted darker than light grey on a white background.
inline bool isInk(const cg_image::Pixel& p) { return p.red < 200 || p.green < 200 || p.blue < 200; }

// The bounding box of the ink, in pixels; empty when there is none.
struct InkBox {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

inline InkBox inkBox(CGContextRef c) {
  InkBox box;
  for (int y = 0; y < cg_image::imageHeight(c); ++y) {
    for (int x = 0; x < cg_image::imageWidth(c); ++x) {
      if (!isInk(pixel(c, x, y))) continue;
      box.left = x < box.left ? x : box.left;
      box.right = x > box.right ? x : box.right;
      box.top = y < box.top ? y : box.top;
      box.bottom = y > box.bottom ? y : box.bottom;
    }
  }
  return box;
}

// The first column of each run of columns holding ink.
inline std::vector<int> inkRunStarts(CGContextRef c) {
  std::vector<int> starts;
  bool previous = false;
  for (int x = 0; x < cg_image::imageWidth(c); ++x) {
    bool ink = false;
    for (int y = 0; y < cg_image::imageHeight(c) && !ink; ++y) ink = isInk(pixel(c, x, y));
    if (ink && !previous) starts.push_back(x);
    previous = ink;
  }
  return starts;
}

}  // namespace cg_test
