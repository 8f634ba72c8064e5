/*
 * Maps a plug-in x coordinate to a character column, then turns columns into the caret and drag
 * selections of the hosted field, keeping every answer inside the text.
 */
#include "plugin/hosted_selection.h"

#include <algorithm>
#include <cmath>

namespace veilfield {

namespace {

constexpr int64_t kLeftInset = 5;
constexpr int64_t kColumnWidth = 6;
// 2^31; clamping to it first keeps the conversion to int64_t defined for infinite or very large x.
constexpr double kFarthestX = 2147483648.0;

NSUInteger columnWithin(int64_t column, NSUInteger length) {
  if (column <= 0) return 0;
  return std::min(static_cast<NSUInteger>(column), length);
}

}  // namespace

int64_t columnAtX(double pluginX) {
  if (std::isnan(pluginX)) pluginX = 0;
  const auto x = static_cast<int64_t>(std::clamp(pluginX, -kFarthestX, kFarthestX));
  // Example: x = 22 gives (22 - 5) / 6 = 2, and x = 0 gives -5 / 6 = 0 rather than -1.
  return (x - kLeftInset) / kColumnWidth;  // integer division truncates towards zero
}

NSRange caretForClick(int64_t column, NSUInteger length) { return NSRange{columnWithin(column, length), 0}; }

NSRange selectionForDrag(int64_t column, NSUInteger length, NSRange anchor) {
  const NSUInteger start = std::min(anchor.location, length);
  // length - start cannot underflow because start was already cut to length.
  const NSUInteger end = start + std::min(anchor.length, length - start);
  // Example: anchor {3, 2}, length 10: column 7 answers {3, 4}, and column 1 answers {1, 4}.
  if (column > static_cast<int64_t>(start)) {
    return NSRange{start, columnWithin(column, length) - start};
  }
  const NSUInteger from = columnWithin(column, length);  // 0 for a column left of the text
  return NSRange{from, end - from};
}

}  // namespace veilfield
