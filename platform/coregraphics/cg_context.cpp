// Graphics state, transforms, colours, rectangles and paths of the drawing
// context (text is in cg_text.cpp).
#include <cmath>

#include "coregraphics/cg_context.h"
#include "coregraphics/cg_context_internal.h"

using cg_internal::Rgba;

CGContext::CGContext(cairo_surface_t* s, cairo_t* c) : surface(s), cr(c) {
  // Glyph advances must be the font's own so that text positions are exact.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

CGContext::~CGContext() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

namespace {

double unitComponent(CGFloat v) {
  if (!(v > 0)) return 0;  // also NaN
  return v > 1 ? 1 : v;
}

Rgba makeRgba(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  return Rgba{unitComponent(r), unitComponent(g), unitComponent(b), unitComponent(a)};
}

bool canDraw(CGContextRef c) { return c != nullptr && !c->state.degenerate; }

}  // namespace

void CGContextSaveGState(CGContextRef c) {
  if (c == nullptr) return;
  c->saved.push_back(c->state);
  cairo_save(c->cr);
}

void CGContextRestoreGState(CGContextRef c) {
  // Cairo would put the whole context into an error state on an unmatched
  // restore; the platform ignores one.
  if (c == nullptr || c->saved.empty()) return;
  c->state = c->saved.back();
  c->saved.pop_back();
  cairo_restore(c->cr);
}

namespace {

bool isFiniteMatrix(const cairo_matrix_t& m) {
  for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Follows the current transform by `step`. A result Cairo could not invert
// would put the whole Cairo context into a lasting error state; instead the
// graphics state is marked degenerate and draws nothing until restored.
void concatenate(CGContextRef c, const cairo_matrix_t& step) {
  if (c->state.degenerate) return;
  cairo_matrix_t current;
  cairo_get_matrix(c->cr, &current);
  cairo_matrix_t next;
  cairo_matrix_multiply(&next, &step, &current);
  // Cairo's own test: a finite, non-zero determinant.
  const double det = next.xx * next.yy - next.xy * next.yx;
  cairo_matrix_t inverse = next;
  if (!isFiniteMatrix(step) || !isFiniteMatrix(next) || !std::isfinite(det) || det == 0 ||
      cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS || !isFiniteMatrix(inverse)) {
    c->state.degenerate = true;
    return;
  }
  cairo_set_matrix(c->cr, &next);
}

}  // namespace

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
  if (c == nullptr) return;
  cairo_matrix_t step;
  cairo_matrix_init_translate(&step, tx, ty);
  concatenate(c, step);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  if (c == nullptr) return;
  cairo_matrix_t step;
  cairo_matrix_init_scale(&step, sx, sy);
  concatenate(c, step);
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (c != nullptr) c->state.fill = makeRgba(red, green, blue, alpha);
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (c != nullptr) c->state.stroke = makeRgba(red, green, blue, alpha);
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
  if (c == nullptr || !std::isfinite(width) || width < 0) return;
  c->state.lineWidth = width;
}

void CGContextFillRect(CGContextRef c, CGRect rect) {
  if (!canDraw(c)) return;
  if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) ||
      !std::isfinite(rect.size.height)) {
    return;
  }
  cairo_t* cr = c->cr;
  cairo_path_t* kept = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  const Rgba& f = c->state.fill;
  cairo_set_source_rgba(cr, f.red, f.green, f.blue, f.alpha);
  cairo_fill(cr);
  cairo_append_path(cr, kept);
  cairo_path_destroy(kept);
}

void CGContextBeginPath(CGContextRef c) {
  if (c != nullptr) cairo_new_path(c->cr);
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (canDraw(c) && std::isfinite(x) && std::isfinite(y)) cairo_move_to(c->cr, x, y);
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (canDraw(c) && std::isfinite(x) && std::isfinite(y)) cairo_line_to(c->cr, x, y);
}

void CGContextStrokePath(CGContextRef c) {
  if (c == nullptr) return;
  if (c->state.degenerate) {
    cairo_new_path(c->cr);
    return;
  }
  const Rgba& s = c->state.stroke;
  cairo_set_source_rgba(c->cr, s.red, s.green, s.blue, s.alpha);
  cairo_set_line_width(c->cr, c->state.lineWidth);
  cairo_stroke(c->cr);
}
