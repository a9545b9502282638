#include "render/record_bounds.h"

#include <cmath>
#include <cstdlib>

#include "render/stroke_font.h"

namespace pv {

namespace {

// Half a width in drawing units, rounded up. On the screen a half-width is
// trunc(width * kw / 2) pixels, which is at most width / 2 units along
// either axis on both screens (kw is kx on square pixels and ky on the
// 350-line screen, where the aspect widening of vertical strokes brings
// them back to width / 2 along x).
int64_t Half(uint8_t width) { return (width + 1) / 2; }

}  // namespace

void BoundsCanvas::Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) {
  box_.Add(x1, y1, Half(width));
  box_.Add(x2, y2, Half(width));
}

void BoundsCanvas::Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) {
  box_.Add(x1, y1, Half(width));
  box_.Add(x2, y2, Half(width));
}

void BoundsCanvas::FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  box_.Add(x1, y1);
  box_.Add(x2, y2);
}

void BoundsCanvas::Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) {
  // The outer outline: radius and half-width, scaled by kw, which is no
  // more than the factor of either axis.
  box_.Add(xc, yc, std::llabs(int64_t{radius}) + Half(width));
}

void BoundsCanvas::Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int, int,
                       uint8_t width) {
  const double r = std::sqrt(double(dxs) * dxs + double(dys) * dys);
  box_.Add(xc, yc, static_cast<int64_t>(std::ceil(r)) + Half(width));
}

void BoundsCanvas::Mask(int16_t xc, int16_t yc) { box_.Add(xc, yc, 35); }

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
