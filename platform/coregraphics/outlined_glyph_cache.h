// Painting of outlined text (stroke, or fill then stroke) through a cache of
// glyph images. Stroking a glyph's outline costs far more than filling it, and
// a field redraws the same few glyphs over and over; so each outlined glyph is
// drawn once into a small image per look (font, transforms, colours, line
// width, sub-pixel position to 1/16 pixel) and composited after that.
// Internal to platform/coregraphics.
#pragma once

#include <cairo.h>

#include <span>

#include "coregraphics/cg_context_internal.h"

namespace cg_internal {

// Paints `glyphs` (positions in user space) of `font`, the context's current
// scaled font, in the context's text mode, which must be kCGTextStroke or
// kCGTextFillStroke. The context's path is left alone.
void paintOutlinedGlyphs(CGContextRef c, cairo_scaled_font_t* font, std::span<const cairo_glyph_t> glyphs);

}  // namespace cg_internal
