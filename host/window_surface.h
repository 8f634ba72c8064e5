// The drawing surface a browser keeps for a plug-in's window: an image the
// size of the window that the DrawRect events the host delivers paint into.
#pragma once

#include <memory>

#include "coregraphics/cg_image_context.h"
#include "npapi/npapi.h"

namespace veilhost {

class Instance;

class WindowSurface {
 public:
  // attachTo gives `instance` a new surface as the context of its delivered
  // drawings and answers it. The instance's provider shares the surface, so
  // it lives as long as the longer of the two holders.
  static std::shared_ptr<WindowSurface> attachTo(Instance& instance);

  // contextFor answers the context for the next drawing into `window`: the
  // same image as before while the window keeps its size, so each drawing
  // paints over the last as on screen; a new, transparent one when the size
  // changed. Null when no image of that size can be made.
  CGContextRef contextFor(const NPWindow& window);

  // The image as the last drawing left it; null before the first drawing.
  CGContextRef context() const { return image_.get(); }

 private:
  cg_image::ImageContext image_;
};

// A drawing of the whole window into a fresh image of the window's size.
struct Snapshot {
  cg_image::ImageContext image;  // null when no image of that size could be made
  int16_t answer = 0;            // the plug-in's answer to the DrawRect event
};

// snapshot sends one DrawRect over the whole window of `instance` into a new
// transparent image the size of the window and answers it. No event is sent
// when the image cannot be made.
Snapshot snapshot(Instance& instance);

}  // namespace veilhost
