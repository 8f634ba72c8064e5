/*
 * Creates, reads and writes CGContexts over 32-bit ARGB Cairo image surfaces. createImageContext
 * builds the surface and the Cairo context and hands both to a CGContext, whose destructor
 * destroys them. readPixel and writePNG flush the surface before reading its memory or writing the
 * file. readPNG decodes a file and paints it into a fresh context of the same size.
 */
#include "coregraphics/cg_image_context.h"

#include <cairo.h>

#include <new>

#include "coregraphics/cg_context_internal.h"

namespace cg_image {

CGContextRef createImageContext(int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // On failure, such as a size too large, Cairo answers an error surface rather than null, and
  // that surface still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return nullptr;
  }
  auto* context = new (std::nothrow) CGContext(surface, cr);
  // On failure the references never reach a CGContext, so they are dropped here and null is
  // answered.
  if (context == nullptr) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  return context;
}

void destroyImageContext(CGContextRef context) { delete context; }

int imageWidth(CGContextRef context) {
  return context != nullptr ? cairo_image_surface_get_width(context->surface) : 0;
}

int imageHeight(CGContextRef context) {
  return context != nullptr ? cairo_image_surface_get_height(context->surface) : 0;
}

bool readPixel(CGContextRef context, int x, int y, Pixel* out) {
  if (context == nullptr || out == nullptr) return false;
  if (x < 0 || y < 0 || x >= imageWidth(context) || y >= imageHeight(context)) return false;
  // Flushing makes pending drawing reach the pixel memory before it is read.
  cairo_surface_flush(context->surface);
  const unsigned char* data = cairo_image_surface_get_data(context->surface);
  if (data == nullptr) return false;
  const int stride = cairo_image_surface_get_stride(context->surface);
  // ARGB32 pixels are native-endian 32-bit words with premultiplied colour.
  const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
  const uint32_t word = row[x];
  const unsigned a = word >> 24;
  auto straight = [a](unsigned premultiplied) -> uint8_t {
    if (a == 0) return 0;
    // Undoes premultiplication with rounding: premultiplied 64 at alpha 128 gives (64*255 + 64) /
    // 128 = 128.
    unsigned v = (premultiplied * 255 + a / 2) / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
  };
  out->alpha = static_cast<uint8_t>(a);
  out->red = straight((word >> 16) & 0xFF);
  out->green = straight((word >> 8) & 0xFF);
  out->blue = straight(word & 0xFF);
  return true;
}

bool writePNG(CGContextRef context, const std::string& path) {
  if (context == nullptr) return false;
  cairo_surface_flush(context->surface);
  return cairo_surface_write_to_png(context->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

ImageContext readPNG(const std::string& path) {
  cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(file) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(file);
    return nullptr;
  }
  ImageContext image(createImageContext(cairo_image_surface_get_width(file), cairo_image_surface_get_height(file)));
  if (image) {
    // Copied whole, whatever the file's pixel format, into the ARGB image.
    cairo_t* cr = cairo_create(image->surface);
    cairo_set_source_surface(cr, file, 0, 0);
    // SOURCE replaces the destination pixels instead of blending over them, so the file's alpha
    // carries over exactly.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(file);
  return image;
}

}  // namespace cg_image
