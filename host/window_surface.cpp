/*
 * Gives an instance an image-backed drawing surface and makes whole-window snapshots. attachTo
 * installs a provider closure that shares the surface, and contextFor reuses or remakes the image
 * for each delivered drawing.
 */
#include "host/window_surface.h"

#include <climits>

#include "host/instance.h"

namespace veilhost {

namespace {

// An image for a window, or null when its size does not fit an image.
cg_image::ImageContext imageFor(const NPWindow& window) {
  // A width or height above INT_MAX cannot be passed as an int to createImageContext, so no image
  // is made and null is returned.
  if (window.width > INT_MAX || window.height > INT_MAX) return nullptr;
  return cg_image::ImageContext(
      cg_image::createImageContext(static_cast<int>(window.width), static_cast<int>(window.height)));
}

}  // namespace

std::shared_ptr<WindowSurface> WindowSurface::attachTo(Instance& instance) {
  auto surface = std::make_shared<WindowSurface>();
  instance.setDrawingContextProvider(
      [surface](Instance& drawn) { return surface->contextFor(drawn.window()); });
  return surface;
}

CGContextRef WindowSurface::contextFor(const NPWindow& window) {
  // The image reports its size as int while the window holds unsigned sizes, hence the casts
  // before comparing.
  const bool sameSize = image_ && static_cast<uint32_t>(cg_image::imageWidth(image_.get())) == window.width &&
                        static_cast<uint32_t>(cg_image::imageHeight(image_.get())) == window.height;
  if (!sameSize) image_ = imageFor(window);
  return image_.get();
}

Snapshot snapshot(Instance& instance) {
  Snapshot shot;
  // A fresh image rather than the shared surface, so the snapshot shows only this one drawing and
  // nothing earlier drawings left.
  shot.image = imageFor(instance.window());
  if (shot.image) shot.answer = instance.draw(shot.image.get());
  return shot;
}

}  // namespace veilhost
