// Test view of the glyph images that text drawing keeps (glyph_images.h).
#pragma once

#include <cstddef>

namespace glyph_images_seam {

// The number of glyph images the calling thread keeps.
std::size_t keptCount();

}  // namespace glyph_images_seam
