// Text drawing of the drawing context: font selection, character spacing,
// text drawing modes, the text matrix and position.
//
// The platform's text space is y-up while Cairo's font space is y-down, so
// the font matrix is the text matrix's linear part with the y axis flipped.
// Cairo has no character spacing, so the glyphs are placed one by one: each
// at the pen, which then moves by the glyph's advance plus the spacing.
#include <cairo.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "coregraphics/cg_context.h"
#include "coregraphics/cg_context_internal.h"
#include "coregraphics/outlined_glyph_cache.h"
#include "foundation/ns_string.h"
#include "foundation/text_wipe.h"

using cg_internal::Rgba;

void CGContextSelectFont(CGContextRef c, const char* name, CGFloat size, CGTextEncoding textEncoding) {
  if (c == nullptr) return;
  cg_internal::GraphicsState& s = c->state;
  if (name == nullptr) {
    s.hasFont = false;
    return;
  }
  s.hasFont = true;
  s.fontName = name;
  s.fontSize = std::isfinite(size) ? size : 0;
  s.textEncoding = textEncoding == kCGEncodingFontSpecific ? kCGEncodingFontSpecific : kCGEncodingMacRoman;
}

void CGContextSetCharacterSpacing(CGContextRef c, CGFloat spacing) {
  if (c != nullptr && std::isfinite(spacing)) c->state.characterSpacing = spacing;
}

void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode) {
  if (c == nullptr) return;
  switch (mode) {
    case kCGTextFill:
    case kCGTextStroke:
    case kCGTextFillStroke:
    case kCGTextInvisible:
      c->state.textMode = mode;
      break;
  }
}

void CGContextSetTextMatrix(CGContextRef c, CGAffineTransform t) {
  if (c == nullptr) return;
  for (CGFloat v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) {
    if (!std::isfinite(v)) return;
  }
  c->textMatrix = t;
}

CGAffineTransform CGContextGetTextMatrix(CGContextRef c) {
  return c != nullptr ? c->textMatrix : CGAffineTransform{0, 0, 0, 0, 0, 0};
}

void CGContextSetTextPosition(CGContextRef c, CGFloat x, CGFloat y) {
  if (c == nullptr || !std::isfinite(x) || !std::isfinite(y)) return;
  c->textMatrix.tx = x;
  c->textMatrix.ty = y;
}

CGPoint CGContextGetTextPosition(CGContextRef c) {
  return c != nullptr ? CGPointMake(c->textMatrix.tx, c->textMatrix.ty) : CGPointMake(0, 0);
}

namespace {

struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
using ScaledFont = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;

// The font `name` scaled by `fontMatrix` for the context's transform and font
// options; null when Cairo cannot make it.
ScaledFont scaledFont(cairo_t* cr, const std::string& name, const cairo_matrix_t& fontMatrix) {
  for (double v : {fontMatrix.xx, fontMatrix.yx, fontMatrix.xy, fontMatrix.yy}) {
    if (!std::isfinite(v)) return nullptr;
  }
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr, options);
  cairo_font_face_t* face = cairo_toy_font_face_create(name.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  ScaledFont font(cairo_scaled_font_create(face, &fontMatrix, &ctm, options));
  cairo_font_face_destroy(face);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(font.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return font;
}

// The glyph for one character of the font, or false when the font maps it to
// none (the zero character).
bool glyphForCharacter(cairo_scaled_font_t* font, char16_t ch, unsigned long* index) {
  std::string utf8;
  icu::UnicodeString(ch).toUTF8String(utf8);
  cairo_glyph_t one{};
  cairo_glyph_t* glyphs = &one;
  int count = 1;
  cairo_status_t status = cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                           &glyphs, &count, nullptr, nullptr, nullptr);
  bool found = status == CAIRO_STATUS_SUCCESS && count == 1;
  if (found) *index = glyphs[0].index;
  if (glyphs != &one) cairo_glyph_free(glyphs);
  return found;
}

// The glyph numbers of the bytes in the selected encoding. The bytes may be
// what the user typed: the text made of them is wiped once read.
ns_string::WipedVector<unsigned long> glyphIndices(cairo_scaled_font_t* font, CGTextEncoding encoding,
                                                   const char* bytes, size_t length) {
  ns_string::WipedVector<unsigned long> out;
  out.reserve(length);
  if (encoding == kCGEncodingFontSpecific) {
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<unsigned char>(bytes[i]));
    return out;
  }
  const ns_string::WipedText text(ns_string::fromDefaultCString(bytes, length));
  for (int32_t i = 0; i < text.length(); ++i) {
    unsigned long index = 0;
    if (glyphForCharacter(font, text.text().charAt(i), &index)) out.push_back(index);
  }
  return out;
}

void paintGlyphs(CGContextRef c, cairo_scaled_font_t* font, std::span<const cairo_glyph_t> glyphs) {
  const cg_internal::GraphicsState& s = c->state;
  if (glyphs.empty() || s.degenerate || s.textMode == kCGTextInvisible) return;
  if (s.textMode == kCGTextFill) {
    const Rgba& f = s.fill;
    cairo_set_source_rgba(c->cr, f.red, f.green, f.blue, f.alpha);
    cairo_show_glyphs(c->cr, glyphs.data(), static_cast<int>(glyphs.size()));
    return;
  }
  cg_internal::paintOutlinedGlyphs(c, font, glyphs);
}

}  // namespace

void CGContextShowText(CGContextRef c, const char* string, size_t length) {
  if (c == nullptr || string == nullptr || length == 0 || !c->state.hasFont) return;
  const cg_internal::GraphicsState& s = c->state;
  const CGAffineTransform& tm = c->textMatrix;
  cairo_t* cr = c->cr;

  // Spacing is a text-space advance, taken to user space by the text matrix.
  const double spaceX = tm.a * s.characterSpacing;
  const double spaceY = tm.b * s.characterSpacing;
  double penX = tm.tx;
  double penY = tm.ty;

  cairo_matrix_t fontMatrix;
  cairo_matrix_init(&fontMatrix, tm.a * s.fontSize, tm.b * s.fontSize, -tm.c * s.fontSize, -tm.d * s.fontSize, 0, 0);
  // The scaled font is made apart from the Cairo context and handed to it
  // only when usable: a font Cairo cannot scale (size 0, a singular text
  // matrix, absurd sizes) would otherwise put the context into a lasting
  // error state.
  ScaledFont font = scaledFont(cr, s.fontName, fontMatrix);
  if (!font) {
    // No usable font: no ink and no glyph advance; spacing still counts.
    penX += spaceX * static_cast<double>(length);
    penY += spaceY * static_cast<double>(length);
    CGContextSetTextPosition(c, penX, penY);
    return;
  }
  cairo_set_scaled_font(cr, font.get());

  // Glyphs whose ink lies wholly outside the drawable area are not painted:
  // outlining them is the costly part, and a long text in a narrow field
  // mostly lies outside.
  double clipLeft, clipTop, clipRight, clipBottom;
  cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  const double margin = s.lineWidth + 1;

  // The glyph numbers spell the text in the font's own code: both vectors
  // wipe their storage.
  const ns_string::WipedVector<unsigned long> indices = glyphIndices(font.get(), s.textEncoding, string, length);
  ns_string::WipedVector<cairo_glyph_t> glyphs;
  glyphs.reserve(indices.size());
  for (unsigned long index : indices) {
    cairo_glyph_t g{index, penX, penY};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font.get(), &g, 1, &e);
    const double left = penX + e.x_bearing - margin;
    const double top = penY + e.y_bearing - margin;
    if (left < clipRight && left + e.width + 2 * margin > clipLeft && top < clipBottom &&
        top + e.height + 2 * margin > clipTop) {
      glyphs.push_back(g);
    }
    penX += e.x_advance + spaceX;
    penY += e.y_advance + spaceY;
  }
  paintGlyphs(c, font.get(), glyphs);
  CGContextSetTextPosition(c, penX, penY);
}

void CGContextShowTextAtPoint(CGContextRef c, CGFloat x, CGFloat y, const char* string, size_t length) {
  CGContextSetTextPosition(c, x, y);
  CGContextShowText(c, string, length);
}
