// The platform's integer types, text ranges and view geometry. Rectangles,
// points and sizes are those of the drawing interface.
#pragma once

#include "coregraphics/cg_geometry.h"

typedef long NSInteger;
typedef unsigned long NSUInteger;

// A span of a text in UTF-16 units.
struct NSRange {
  NSUInteger location;
  NSUInteger length;
  bool operator==(const NSRange&) const = default;
};

inline constexpr NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return NSRange{location, length}; }

typedef CGRect NSRect;
typedef CGPoint NSPoint;
typedef CGSize NSSize;

inline constexpr NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return CGRectMake(x, y, width, height);
}
