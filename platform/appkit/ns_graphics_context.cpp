/*
 * Makes a context that only copies the window's number; a null window yields an empty Retained.
 */
#include "appkit/ns_graphics_context.h"

#include "appkit/ns_window.h"

Retained<NSGraphicsContext> NSGraphicsContext::graphicsContextWithWindow(NSWindow* window) {
  if (window == nullptr) return {};
  return Retained<NSGraphicsContext>::adopt(new NSGraphicsContext(window->windowNumber()));
}
