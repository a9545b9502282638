#include "render/screen_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "input/view_state.h"
#include "input/view_transform.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"

namespace pv {

namespace {

// Mended: pixels stay within +-2^30 (TruncPixel) where the DOS program kept
// 16 bits and wrapped far-away points onto the screen; sizes added to them
// are kept below 2^29 so that no sum of the two can overflow. Anything that
// large covers the screen anyway.
constexpr int kMaxExtent = 1 << 29;

int Extent(double pixels) { return TruncSaturated<int>(pixels, -kMaxExtent, kMaxExtent); }

// Keeps a sum of pixel values in the range the rasterizer is given.
int ClampPixel(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kPixelLimit, kPixelLimit)); }

int HalfWidth(uint8_t width) { return Extent(width * xform.kw / 2.0); }

// Vertical strokes are widened by the pixel aspect ratio.
int VerticalWidth(int w) {
  return Extent(static_cast<double>(int64_t{w} * view.aspectY) / view.aspectX);
}

}  // namespace

void PixelCanvas::Prepare() {
  Fast& f = fast_;
  f.originX = xform.originX;
  f.kx = xform.kx;
  f.originY = xform.originY;
  f.ky = xform.ky;
  // The conversion is monotone in the coordinate, so the ends of the range
  // bound every point's.
  const auto within = [](double v) { return v >= -kPixelLimit && v <= kPixelLimit; };
  f.tame = false;
  f.on = false;
  const bool tame = within((-32768.0 - f.originX) * f.kx) && within((32767.0 - f.originX) * f.kx) &&
           within((f.originY + 32768.0) * f.ky) && within((f.originY - 32767.0) * f.ky);
  for (int w = 0; w < 256; ++w) {
    f.half[w] = HalfWidth(static_cast<uint8_t>(w));
    f.vertical[w] = VerticalWidth(f.half[w]);
  }
  f.on = true;
  f.tame = tame;
}

namespace {

[[gnu::noinline]] Pixel CheckedPixel(int16_t x, int16_t y) { return ToPixel(x, y); }

}  // namespace

[[gnu::always_inline]] inline PixelCanvas::Pixel2 PixelCanvas::Px(int16_t x, int16_t y) const {
  if (fast_.tame)
    return {static_cast<int>((x - fast_.originX) * fast_.kx),
            static_cast<int>((fast_.originY - y) * fast_.ky)};
  const Pixel p = CheckedPixel(x, y);
  return {p.x, p.y};
}

[[gnu::always_inline]] inline int PixelCanvas::Half(uint8_t width) const {
  return fast_.on ? fast_.half[width] : HalfWidth(width);
}

[[gnu::always_inline]] inline int PixelCanvas::Vertical(uint8_t width) const {
  return fast_.on ? fast_.vertical[width] : VerticalWidth(HalfWidth(width));
}

void PixelCanvas::Colour(uint8_t, int screenColour) {
  bgi::setfillstyle(bgi::SOLID_FILL, screenColour);
  bgi::setcolor(screenColour);
}

void PixelCanvas::Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) {
  const Pixel2 p = Px(x1, y1), q = Px(x2, y2);
  const int w = Half(width);
  if (w < 1) {
    bgi::line(p.x, p.y, q.x, q.y);
  } else if (p.y == q.y) {
    bgi::bar(p.x, p.y - w, q.x, q.y + w);
  } else if (p.x == q.x) {
    const int e = Vertical(width);
    bgi::bar(p.x - e, p.y, q.x + e, q.y);
  } else if (std::llabs(int64_t{p.x} - q.x) > std::llabs(int64_t{p.y} - q.y)) {
    // Kept: oblique strokes get no aspect correction.
    const bgi::pointtype quad[5] = {
        {p.x, p.y + w}, {q.x, q.y + w}, {q.x, q.y - w}, {p.x, p.y - w}, {p.x, p.y + w}};
    bgi::fillpoly(5, quad);
  } else {
    const bgi::pointtype quad[5] = {
        {p.x - w, p.y}, {q.x - w, q.y}, {q.x + w, q.y}, {p.x + w, p.y}, {p.x - w, p.y}};
    bgi::fillpoly(5, quad);
  }
}

// Kept: four bars without aspect correction; the sides are w wide on
// every screen.
void PixelCanvas::Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) {
  const Pixel2 p = Px(x1, y1), q = Px(x2, y2);
  const int w = Half(width);
  bgi::bar(p.x - w, p.y - w, p.x + w, q.y + w);
  bgi::bar(p.x - w, q.y - w, q.x + w, q.y + w);
  bgi::bar(q.x - w, p.y - w, q.x + w, q.y + w);
  bgi::bar(p.x - w, p.y - w, q.x + w, p.y + w);
}

void PixelCanvas::FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const Pixel2 p = Px(x1, y1), q = Px(x2, y2);
  bgi::bar(p.x, p.y, q.x, q.y);
}

void PixelCanvas::PolygonVertex(int16_t x, int16_t y) {
  const Pixel2 p = Px(x, y);
  vertices_.push_back({p.x, p.y});
}

void PixelCanvas::PolygonEnd() {
  const auto& v = vertices_;
  if (!v.empty()) bgi::fillpoly(static_cast<int>(v.size()), v.data());
}

void PixelCanvas::Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) {
  const Pixel2 c = Px(xc, yc);
  const int w = Half(width);
  const int r = Extent(radius * xform.kw);
  // One outline per radius r - w .. r + w; negative radii draw nothing.
  // Kept: one-pixel outlines leave the moire gaps of the original.
  bgi::circles(c.x, c.y, static_cast<long>(r) - w, static_cast<long>(r) + w);
}

void PixelCanvas::Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int startAngle,
                      int endAngle, uint8_t width) {
  const double kw = xform.kw;
  // The start point alone sets the radius.
  const int r = Extent(std::sqrt(kw * kw * dxs * dxs + kw * kw * dys * dys));
  const Pixel2 c = Px(xc, yc);
  const int w = Half(width);
  bgi::arcs(c.x, c.y, startAngle, endAngle, static_cast<long>(r) - w,
            static_cast<long>(r) + w);
}

void PixelCanvas::Mask(int16_t xc, int16_t yc) {
  // The mark has a fixed radius of 35 drawing units.
  const int r = Extent(xform.kw * 70.0 / 2.0);
  const Pixel c = ToPixel(xc, yc);
  bgi::line(c.x - r, c.y, c.x + r, c.y);
  bgi::line(c.x, c.y - r, c.x, c.y + r);
  bgi::circle(c.x, c.y, r);
}

void PixelCanvas::Text(const TextLine& t) {
  const Orientation& o = OrientationTable[t.rotation];
  // Kept: 16-bit products, as the offsets themselves are 16-bit.
  auto product = [](int16_t f, int16_t v) { return static_cast<int16_t>(f * v); };
  const int x0 = TruncPixel((t.x - xform.originX + product(o.a, t.offsetX) +
                             product(o.b, t.offsetY)) * xform.kx);
  const int y0 = TruncPixel((xform.originY - t.y + product(o.c, t.offsetX) +
                             product(o.d, t.offsetY)) * xform.ky);
  const double textScale = xform.kw * t.height / 1000.0;

  for (std::size_t n = 0; n < t.text.size(); ++n) {
    // Each origin comes afresh from the anchor, never by adding advances.
    const double along = static_cast<double>(n);
    const int64_t ox = x0 + int64_t{o.a} * TruncPixel(t.height * 0.75 * xform.kx * along);
    const int64_t oy = y0 + int64_t{o.c} * TruncPixel(t.height * 0.75 * xform.ky * along);
    const GlyphEntry* g = GlyphOf(static_cast<uint8_t>(t.text[n]));
    if (g == nullptr) continue;  // no glyph: an empty cell
    ForEachStroke(*g, [&](const GridPoint& P, const GridPoint& Q) {
      bgi::line(ClampPixel(ox + TruncPixel(textScale * (o.a * P.x - o.b * P.y))),
                ClampPixel(oy + TruncPixel(textScale * (o.c * P.x - o.d * P.y))),
                ClampPixel(ox + TruncPixel(textScale * (o.a * Q.x - o.b * Q.y))),
                ClampPixel(oy + TruncPixel(textScale * (o.c * Q.x - o.d * Q.y))));
    });
  }
}

PixelCanvas& ScreenCanvas() {
  static PixelCanvas screen(render.polygonVertices);
  return screen;
}

}  // namespace pv
