// The drawing context behind CGContextRef: a Cairo context over a surface,
// plus the state the platform keeps that Cairo does not (separate fill and
// stroke colours, the font selection, character spacing, text drawing mode,
// the text matrix). Shared by the drawing calls and the image-context
// functions; nothing outside platform/coregraphics includes it.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "coregraphics/cg_context.h"

namespace cg_internal {

struct Rgba {
  double red = 0, green = 0, blue = 0, alpha = 1;
};

// What CGContextSaveGState saves beside Cairo's own state (the transform).
struct GraphicsState {
  Rgba fill;
  Rgba stroke;
  double lineWidth = 1;
  bool hasFont = false;
  std::string fontName;
  double fontSize = 0;
  CGTextEncoding textEncoding = kCGEncodingMacRoman;
  double characterSpacing = 0;
  CGTextDrawingMode textMode = kCGTextFill;
  // A degenerate transform was refused in this state: nothing is drawn.
  bool degenerate = false;
};

}  // namespace cg_internal

struct CGContext {
  // Takes one reference to each of `surface` and `cr`.
  CGContext(cairo_surface_t* surface, cairo_t* cr);
  ~CGContext();
  CGContext(const CGContext&) = delete;
  CGContext& operator=(const CGContext&) = delete;

  cairo_surface_t* surface;
  cairo_t* cr;
  cg_internal::GraphicsState state;
  std::vector<cg_internal::GraphicsState> saved;
  CGAffineTransform textMatrix = CGAffineTransformIdentity;
};
