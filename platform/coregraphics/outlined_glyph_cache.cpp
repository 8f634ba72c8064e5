#include "coregraphics/outlined_glyph_cache.h"

#include <cmath>
#include <compare>
#include <cstddef>
#include <map>
#include <span>
#include <string>

#include "coregraphics/glyph_images.h"
#include "coregraphics/glyph_images_seam.h"
#include "foundation/text_wipe.h"

namespace cg_internal {

namespace {

constexpr int kPhases = 16;              // sub-pixel positions per pixel
constexpr double kLargestCached = 64;    // larger glyph images are drawn directly
constexpr std::size_t kMaxEntries = 2048;  // the cache is emptied when it grows past this

struct GlyphLook {
  std::string fontName;
  unsigned long index;
  double fontMatrix[4];
  double transform[4];  // the linear part of the user-to-device transform
  double lineWidth;
  int mode;
  double fill[4];
  double stroke[4];
  int phaseX, phaseY;
  auto operator<=>(const GlyphLook&) const = default;
};

// A glyph drawn into an image whose pixel (originX, originY) is the glyph
// origin at sub-pixel position 0.
struct GlyphImage {
  cairo_surface_t* surface = nullptr;
  int originX = 0, originY = 0;
};

// Wipes the pixels of a glyph image, then destroys it.
void destroyWiped(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  if (unsigned char* pixels = cairo_image_surface_get_data(surface)) {
    const auto rows = static_cast<std::size_t>(cairo_image_surface_get_height(surface));
    ns_string::wipeBytes(pixels, rows * static_cast<std::size_t>(cairo_image_surface_get_stride(surface)));
  }
  cairo_surface_destroy(surface);
}

class GlyphImages {
 public:
  ~GlyphImages() { clear(); }
  GlyphImage* find(const GlyphLook& look) {
    auto it = images_.find(look);
    return it == images_.end() ? nullptr : &it->second;
  }
  GlyphImage* add(const GlyphLook& look, GlyphImage image) {
    if (images_.size() >= kMaxEntries) clear();
    return &images_.emplace(look, image).first->second;
  }
  void clear() {
    for (auto& [look, image] : images_) destroyWiped(image.surface);
    images_.clear();
  }
  std::size_t size() const { return images_.size(); }

 private:
  // An entry's look names a glyph of what may be the typed text: the entries'
  // storage is wiped as it is given back.
  std::map<GlyphLook, GlyphImage, std::less<GlyphLook>,
           ns_string::WipingAllocator<std::pair<const GlyphLook, GlyphImage>>>
      images_;
};

GlyphImages& cache() {
  thread_local GlyphImages images;
  return images;
}

// Draws the glyph's outline (and fill) with its origin at user (0, 0) into
// `cr`, whose transform places that origin where the glyph belongs.
void drawOutlined(cairo_t* cr, const GraphicsState& s, unsigned long index) {
  cairo_glyph_t g{index, 0, 0};
  cairo_new_path(cr);
  cairo_glyph_path(cr, &g, 1);
  if (s.textMode == kCGTextFillStroke) {
    cairo_set_source_rgba(cr, s.fill.red, s.fill.green, s.fill.blue, s.fill.alpha);
    cairo_fill_preserve(cr);
  }
  cairo_set_source_rgba(cr, s.stroke.red, s.stroke.green, s.stroke.blue, s.stroke.alpha);
  cairo_set_line_width(cr, s.lineWidth);
  cairo_stroke(cr);
}

// Makes the image of one glyph look, or answers an image without surface when
// the glyph is too large to keep.
GlyphImage renderGlyph(cairo_scaled_font_t* font, const GraphicsState& s, const cairo_matrix_t& ctm,
                       const GlyphLook& look) {
  cairo_glyph_t g{look.index, 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(font, &g, 1, &e);
  // Device-space box of the ink around the origin, widened by the outline.
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (double ux : {e.x_bearing, e.x_bearing + e.width}) {
    for (double uy : {e.y_bearing, e.y_bearing + e.height}) {
      double dx = ux, dy = uy;
      cairo_matrix_transform_distance(&ctm, &dx, &dy);
      minX = std::fmin(minX, dx);
      maxX = std::fmax(maxX, dx);
      minY = std::fmin(minY, dy);
      maxY = std::fmax(maxY, dy);
    }
  }
  double widthX = 1, widthY = 0;
  cairo_matrix_transform_distance(&ctm, &widthX, &widthY);
  const double margin = s.lineWidth * std::hypot(widthX, widthY) + 2;
  if (!(maxX - minX + 2 * margin <= kLargestCached && maxY - minY + 2 * margin <= kLargestCached)) return {};

  GlyphImage image;
  image.originX = static_cast<int>(std::ceil(margin - minX));
  image.originY = static_cast<int>(std::ceil(margin - minY));
  const int width = static_cast<int>(std::ceil(maxX + margin)) + image.originX + 1;
  const int height = static_cast<int>(std::ceil(maxY + margin)) + image.originY + 1;
  image.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(image.surface);
  cairo_matrix_t placed = ctm;
  placed.x0 = image.originX + static_cast<double>(look.phaseX) / kPhases;
  placed.y0 = image.originY + static_cast<double>(look.phaseY) / kPhases;
  cairo_set_matrix(cr, &placed);
  cairo_set_scaled_font(cr, font);
  drawOutlined(cr, s, look.index);
  cairo_destroy(cr);
  if (cairo_surface_status(image.surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image.surface);
    return {};
  }
  return image;
}

// Splits a device coordinate into whole pixels and a sub-pixel phase.
void splitPosition(double device, long* whole, int* phase) {
  double w = std::floor(device);
  int p = static_cast<int>(std::lround((device - w) * kPhases));
  if (p == kPhases) {
    w += 1;
    p = 0;
  }
  *whole = static_cast<long>(w);
  *phase = p;
}

}  // namespace

void paintOutlinedGlyphs(CGContextRef c, cairo_scaled_font_t* font, std::span<const cairo_glyph_t> glyphs) {
  cairo_t* cr = c->cr;
  const GraphicsState& s = c->state;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_t fontMatrix;
  cairo_get_font_matrix(cr, &fontMatrix);
  cairo_path_t* kept = cairo_copy_path(cr);

  GlyphLook look{s.fontName,
                 0,
                 {fontMatrix.xx, fontMatrix.yx, fontMatrix.xy, fontMatrix.yy},
                 {ctm.xx, ctm.yx, ctm.xy, ctm.yy},
                 s.lineWidth,
                 s.textMode,
                 {s.fill.red, s.fill.green, s.fill.blue, s.fill.alpha},
                 {s.stroke.red, s.stroke.green, s.stroke.blue, s.stroke.alpha},
                 0,
                 0};
  cairo_matrix_t linear = ctm;
  linear.x0 = linear.y0 = 0;

  for (const cairo_glyph_t& g : glyphs) {
    double dx = g.x, dy = g.y;
    cairo_user_to_device(cr, &dx, &dy);
    // Only glyphs near the drawable area reach here; anything else is skipped.
    if (!(std::fabs(dx) < 1e7 && std::fabs(dy) < 1e7)) continue;
    long wholeX, wholeY;
    splitPosition(dx, &wholeX, &look.phaseX);
    splitPosition(dy, &wholeY, &look.phaseY);
    look.index = g.index;
    GlyphImage* image = cache().find(look);
    if (image == nullptr) {
      GlyphImage made = renderGlyph(font, s, linear, look);
      if (made.surface == nullptr) {
        // Too large to keep: outline it in place.
        cairo_save(cr);
        cairo_translate(cr, g.x, g.y);
        drawOutlined(cr, s, g.index);
        cairo_restore(cr);
        continue;
      }
      image = cache().add(look, made);
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, image->surface, static_cast<double>(wholeX - image->originX),
                             static_cast<double>(wholeY - image->originY));
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, kept);
  cairo_path_destroy(kept);
}

}  // namespace cg_internal

void glyph_images::forget() { cg_internal::cache().clear(); }

std::size_t glyph_images_seam::keptCount() { return cg_internal::cache().size(); }
