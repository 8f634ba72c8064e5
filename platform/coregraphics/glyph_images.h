// The images of outlined glyphs that text drawing keeps between drawings
// (for speed, per thread: outlined_glyph_cache.h). In a field that shows its
// text, they are images of the characters the user typed.
#pragma once

namespace glyph_images {

// forget drops every kept glyph image of the calling thread, its pixels and
// what it was kept under wiped first. A field calls it when its text is
// cleared and when it goes, so that no image of a typed character outlives
// the text; later drawings make the images they need again.
void forget();

}  // namespace glyph_images
