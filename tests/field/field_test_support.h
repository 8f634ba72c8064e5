// Shared by the entry-field tests: the harness with a drawing surface the size
// of the window for every instance (so delivered drawings really draw, and a
// click places the caret as on screen), readers of the typed text, and readers
// of the drawn caret.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "coregraphics/cg_image_context.h"
#include "host/window_surface.h"
#include "support/plugin_harness.h"

namespace field_test {

// Liberation Sans, which "Arial" resolves to: the asterisk advances 797/2048 em.
inline constexpr double kAsteriskAdvance = 797.0 * 16 / 2048;  // 6.2265625 at size 16
inline constexpr double kSpacing = 3;
inline constexpr double kTextStart = 5;

// The pen x after n masked characters.
inline double penAfterAsterisks(int n) { return kTextStart + n * (kAsteriskAdvance + kSpacing); }

// The strength values as get_output4, get_output16 and get_output12 answer them.
struct Strength {
  int32_t classes, mask, simple;
  bool operator==(const Strength&) const = default;
};
inline void PrintTo(const Strength& s, std::ostream* os) {
  *os << "{classes " << s.classes << ", mask " << s.mask << ", simple " << s.simple << "}";
}

// A scriptable object of our class made outside any host, for the formatter
// and the styling to bind to.
struct StandaloneObject : veilfield::editorplugin {
  StandaloneObject() {
    _class = &veilfield::editNPClass;
    referenceCount = 1;
  }
};

class FieldHarness : public testing_support::PluginHarness {
 protected:
  // newInstance with a window surface attached: delivered drawings paint into it.
  veilhost::Instance& field(const std::vector<testing_support::Param>& params = {}) {
    veilhost::Instance& instance = newInstance(params);
    surfaces.push_back(veilhost::WindowSurface::attachTo(instance));
    return instance;
  }
  // The surface of the n-th instance made with field().
  CGContextRef surface(std::size_t n = 0) const { return surfaces.at(n)->context(); }

  static std::string text(veilhost::Instance& instance) {
    std::string out;
    return record(instance)->typedText.toUTF8String(out);
  }
  static int32_t caret(veilhost::Instance& instance) { return record(instance)->caretIndex; }

  static Strength strength(veilhost::Instance& instance) {
    const veilfield::editorplugin* o = object(instance);
    return {o->m_passlevel.value.intValue, o->m_passlevelex.value.intValue, o->m_simplepass.value.intValue};
  }

  std::vector<std::shared_ptr<veilhost::WindowSurface>> surfaces;
};

inline cg_image::Pixel pixel(CGContextRef c, int x, int y) {
  cg_image::Pixel p;
  cg_image::readPixel(c, x, y, &p);
  return p;
}

// How dark a pixel is: 0 for white, 1 for black (opaque pixels).
inline double darkness(const cg_image::Pixel& p) { return 1.0 - (p.red + p.green + p.blue) / (3.0 * 255); }

// The x of a one-point vertical line crossing row `y`: the darkness-weighted
// mean of the pixel centres in the row, or -1 when the row is white.
inline double lineXInRow(CGContextRef c, int y) {
  double sum = 0, weight = 0;
  for (int x = 0; x < cg_image::imageWidth(c); ++x) {
    const double d = darkness(pixel(c, x, y));
    sum += d * (x + 0.5);
    weight += d;
  }
  return weight > 0.01 ? sum / weight : -1;
}

// Row 20 of a 30-point-high field: below the baseline (row 18) the masked
// text leaves no ink, above the caret's lower end (row 22); only the caret
// crosses it.
inline constexpr int kCaretOnlyRow = 20;

// The first column of each run of columns with ink in rows [top, bottom).
inline std::vector<int> inkRunStarts(CGContextRef c, int top, int bottom) {
  std::vector<int> starts;
  bool previous = false;
  for (int x = 0; x < cg_image::imageWidth(c); ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink; ++y) ink = darkness(pixel(c, x, y)) > 0.2;
    if (ink && !previous) starts.push_back(x);
    previous = ink;
  }
  return starts;
}

}  // namespace field_test
