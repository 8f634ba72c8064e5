// The drawing context calls the plug-in makes on the graphics context of a
// drawing event: graphics state, transforms, colours, rectangles, lines and
// text with extra character spacing. Drawn with Cairo.
//
// Every call accepts a null context and then does nothing (a getter answers
// zero). A transform that would collapse the drawing (a zero or non-finite
// scale, a non-finite translation) is not applied; instead nothing is drawn
// until the graphics state that took it is restored, as the platform draws
// nothing through a degenerate transform.
#pragma once

#include <cstddef>

#include "coregraphics/cg_geometry.h"
#include "npapi/npapi.h"  // CGContextRef

// How text is painted. The clipping modes of the platform are not offered.
enum CGTextDrawingMode {
  kCGTextFill = 0,
  kCGTextStroke = 1,
  kCGTextFillStroke = 2,
  kCGTextInvisible = 3
};

// How the bytes given to CGContextShowText map to glyphs: Mac OS Roman
// characters, or glyph numbers of the font.
enum CGTextEncoding {
  kCGEncodingFontSpecific = 0,
  kCGEncodingMacRoman = 1
};

// Graphics state: CGContextSaveGState pushes the transform, colours, line width,
// font, character spacing and text drawing mode; CGContextRestoreGState pops
// them. A restore without a matching save is ignored. The current path, the
// text matrix and the text position are not part of the graphics state.
void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);

// The current transform (user space to the context's device space) is
// followed by a translation or scale.
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);

// Fill and stroke colours; components are clamped to 0..1 (NaN counts as 0).
void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

// Line width in user space; negative or non-finite widths are ignored.
void CGContextSetLineWidth(CGContextRef c, CGFloat width);

// Paints the rectangle with the fill colour; the current path is kept.
void CGContextFillRect(CGContextRef c, CGRect rect);

// Path construction and stroking. Points are taken through the transform in
// force when they are added. Stroking paints with the stroke colour and line
// width and empties the path.
void CGContextBeginPath(CGContextRef c);
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextStrokePath(CGContextRef c);

// Text. CGContextSelectFont chooses the font by family name (resolved by
// fontconfig, so "Arial" gives a metric-compatible face where Arial itself is
// absent) at `size` points; a null name selects no font. Text space is y-up:
// a glyph's ink lies above its baseline in user space, and the text matrix
// maps text space to user space. Each glyph is drawn at the text position,
// which then advances by the glyph's advance plus the character spacing
// (both in text space, taken through the text matrix). Metrics are not
// hinted, so advances are the font's own, unrounded.
void CGContextSelectFont(CGContextRef c, const char* name, CGFloat size, CGTextEncoding textEncoding);
void CGContextSetCharacterSpacing(CGContextRef c, CGFloat spacing);
// Unknown modes are ignored.
void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode);
// Sets the text matrix; its translation becomes the text position.
void CGContextSetTextMatrix(CGContextRef c, CGAffineTransform t);
// The text matrix, with the current text position as its translation.
CGAffineTransform CGContextGetTextMatrix(CGContextRef c);
void CGContextSetTextPosition(CGContextRef c, CGFloat x, CGFloat y);
CGPoint CGContextGetTextPosition(CGContextRef c);
// Draws `length` bytes of `string` in the selected encoding at the text
// position and advances it. Without a selected font nothing is drawn and the
// position stays; with a font that cannot be scaled (size 0, a singular text
// matrix) nothing is drawn and the position moves by the spacing alone.
// Characters the font cannot map (the zero byte) are skipped.
void CGContextShowText(CGContextRef c, const char* string, size_t length);
// CGContextSetTextPosition(x, y), then CGContextShowText.
void CGContextShowTextAtPoint(CGContextRef c, CGFloat x, CGFloat y, const char* string, size_t length);
