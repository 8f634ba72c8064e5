// Drawing contexts over images, for the host and the tests: the host hands
// the plug-in such a context with every drawing event, the size of the
// plug-in's window, with the origin at the top left and y growing downwards
// (the device space of the Cocoa event model's drawing events); the tests and
// the host's snapshot read it back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "npapi/npapi.h"  // CGContextRef

namespace cg_image {

// createImageContext answers a new context over a `width` x `height` 32-bit
// ARGB image, every pixel transparent black, or null when a size is negative,
// too large for an image, or memory runs out. The caller owns it and frees it
// with destroyImageContext (or holds it in an ImageContext).
CGContextRef createImageContext(int width, int height);
void destroyImageContext(CGContextRef context);

struct ImageContextDeleter {
  void operator()(CGContextRef context) const { destroyImageContext(context); }
};
using ImageContext = std::unique_ptr<CGContext, ImageContextDeleter>;

// The image size of a context; 0 for null.
int imageWidth(CGContextRef context);
int imageHeight(CGContextRef context);

// One pixel in straight (not premultiplied) 8-bit components.
struct Pixel {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Pixel&) const = default;
};

// readPixel stores the pixel at column x, row y (row 0 at the top) in *out
// and answers true; outside the image, or for a null context or out, it
// answers false and leaves *out alone.
bool readPixel(CGContextRef context, int x, int y, Pixel* out);

// writePNG writes the image as a PNG file at `path`; false when it cannot.
bool writePNG(CGContextRef context, const std::string& path);

// readPNG answers a new context over the image of the PNG file at `path`
// (as 32-bit ARGB, its size the file's), or null when the file cannot be read
// as a PNG image.
ImageContext readPNG(const std::string& path);

}  // namespace cg_image
