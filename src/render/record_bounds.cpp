#include "render/record_bounds.h"

#include <cmath>

#include "render/stroke_font.h"

namespace pv {

void BoundsCanvas::Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int, int,
                       uint8_t width) {
  const double r = std::sqrt(double(dxs) * dxs + double(dys) * dys);
  box_.Add(xc, yc, static_cast<int64_t>(std::ceil(r)) + HalfUnits(width));
}

void BoundsCanvas::Text(const TextLine& t) {
  const Orientation& o = OrientationTable[t.rotation];
  // The anchor as the screen places it: the offsets' products are 16-bit.
  auto product = [](int16_t f, int16_t v) { return static_cast<int16_t>(f * v); };
  const int64_t x0 = int64_t{t.x} + product(o.a, t.offsetX) + product(o.b, t.offsetY);
  const int64_t y0 = int64_t{t.y} - product(o.c, t.offsetX) - product(o.d, t.offsetY);
  // Every glyph lies in its cell: along the text from 0 to 750 font units
  // past its origin, across it from -125 (descenders) to 1000; the cells
  // follow each other every 750 units. In drawing units a font unit is
  // H / 1000 along either axis (or less: kw is at most kx and ky).
  const double h = t.height / 1000.0;
  const double along0 = 0, along1 = (750.0 * static_cast<double>(t.text.size())) * h;
  const double across0 = -125 * h, across1 = 1000 * h;
  for (double u : {along0, along1})
    for (double v : {across0, across1}) {
      // Screen offset (a u - b v, c u - d v), y down; drawing y up.
      const double dx = o.a * u - o.b * v, dy = -(o.c * u - o.d * v);
      box_.Add(x0 + static_cast<int64_t>(std::floor(dx)), y0 + static_cast<int64_t>(std::floor(dy)), 1);
      box_.Add(x0 + static_cast<int64_t>(std::ceil(dx)), y0 + static_cast<int64_t>(std::ceil(dy)), 1);
    }
}

}  // namespace pv
