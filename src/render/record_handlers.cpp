#include "render/record_handlers.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "input/plot_format.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "platform/graph.h"
#include "render/stroke_font.h"
#include "render/structure_listing.h"

namespace pv {

RenderState render;

void ResetRenderState() { render = RenderState{}; }

namespace {

constexpr int8_t kColorMap[16] = {-1, 2, 4, 14, 1, 11, 13, 8,
                                  2,  6, 6, 9,  12, 5, 7,  10};

// Pixels stay within +-2^30 (TruncPixel); sizes added to them are kept below
// 2^29 so that no sum of the two can overflow. Anything that large covers
// the screen anyway.
constexpr int kMaxExtent = 1 << 29;

int Extent(double pixels) {
  const int v = TruncPixel(pixels);
  return v > kMaxExtent ? kMaxExtent : v < -kMaxExtent ? -kMaxExtent : v;
}

// Keeps a sum of pixel values in the range the rasterizer is given.
int ClampPixel(int64_t v) {
  constexpr int64_t kLimit = int64_t{1} << 30;
  return static_cast<int>(v > kLimit ? kLimit : v < -kLimit ? -kLimit : v);
}

int HalfWidth(uint8_t width) { return Extent(width * xform.kw / 2.0); }

int16_t ReadCoord() { return ReadSigned(); }

// The vertex store of polygons: it grows to the largest polygon seen and is
// then reused, so a pass over a known file never allocates.
std::vector<bgi::pointtype>& Vertices() {
  static std::vector<bgi::pointtype> store = [] {
    std::vector<bgi::pointtype> v;
    v.reserve(1024);
    return v;
  }();
  return store;
}

}  // namespace

int ArcAngle(int32_t dx, int32_t dy) {
  if (dx == 0) return dy > 0 ? 90 : 270;
  const double turn = 2.0 * std::numbers::pi;
  int angle = static_cast<int>(std::trunc(
      std::atan(static_cast<double>(dy) / dx) / turn * 360.0));
  if (dx < 0) angle += 180;
  if (angle < 0) angle += 360;
  return angle;
}

int PlotColorMap(int pcadColour) {
  if (pcadColour < 1 || pcadColour > 15) return -1;
  return kColorMap[pcadColour];
}

void drawColor() {
  const uint8_t number = HighByte(ReadWord());
  if (view.listingOn) ListColor(number);
  const int mapped = PlotColorMap(number);
  if (mapped >= 0) render.currentColor = static_cast<int16_t>(mapped);
  bgi::setfillstyle(bgi::SOLID_FILL, render.currentColor);
  bgi::setcolor(render.currentColor);
}

void drawSegment() {
  const uint16_t style = ReadWord();
  int16_t x1 = ReadCoord(), y1 = ReadCoord();
  int16_t x2 = ReadCoord(), y2 = ReadCoord();
  if (view.clipSegments && (x1 == x2 || y1 == y2)) {
    auto clamp = [](int16_t& v, int16_t low, int16_t high) {
      if (v > high) v = high;
      if (v < low) v = low;
    };
    clamp(x1, view.plotLeft, view.plotRight);
    clamp(x2, view.plotLeft, view.plotRight);
    clamp(y1, view.plotBottom, view.plotTop);
    clamp(y2, view.plotBottom, view.plotTop);
  }
  const uint8_t width = HighByte(style);
  if (view.listingOn) ListSegment(LowByte(style), width, x1, y1, x2, y2);

  const Pixel p = ToPixel(x1, y1), q = ToPixel(x2, y2);
  const int w = HalfWidth(width);
  if (w < 1) {
    bgi::line(p.x, p.y, q.x, q.y);
  } else if (p.y == q.y) {
    bgi::bar(p.x, p.y - w, q.x, q.y + w);
  } else if (p.x == q.x) {
    // Vertical strokes are widened by the pixel aspect ratio.
    const int e = Extent(static_cast<double>(int64_t{w} * view.aspectY) /
                         view.aspectX);
    bgi::bar(p.x - e, p.y, q.x + e, q.y);
  } else if (std::llabs(int64_t{p.x} - q.x) > std::llabs(int64_t{p.y} - q.y)) {
    const bgi::pointtype quad[5] = {
        {p.x, p.y + w}, {q.x, q.y + w}, {q.x, q.y - w}, {p.x, p.y - w}, {p.x, p.y + w}};
    bgi::fillpoly(5, quad);
  } else {
    const bgi::pointtype quad[5] = {
        {p.x - w, p.y}, {q.x - w, q.y}, {q.x + w, q.y}, {p.x + w, p.y}, {p.x - w, p.y}};
    bgi::fillpoly(5, quad);
  }
}

void drawRect() {
  const uint16_t style = ReadWord();
  const int16_t x1 = ReadCoord(), y1 = ReadCoord();
  const int16_t x2 = ReadCoord(), y2 = ReadCoord();
  const uint8_t width = HighByte(style);
  if (view.listingOn) ListRect(LowByte(style), width, x1, y1, x2, y2);

  const Pixel p = ToPixel(x1, y1), q = ToPixel(x2, y2);
  const int w = HalfWidth(width);
  bgi::bar(p.x - w, p.y - w, p.x + w, q.y + w);
  bgi::bar(p.x - w, q.y - w, q.x + w, q.y + w);
  bgi::bar(q.x - w, p.y - w, q.x + w, q.y + w);
  bgi::bar(p.x - w, p.y - w, q.x + w, p.y + w);
}

void drawFilledRect() {
  ReadWord();  // not used
  const int16_t x1 = ReadCoord(), y1 = ReadCoord();
  const int16_t x2 = ReadCoord(), y2 = ReadCoord();
  if (view.listingOn) ListFilledRect(x1, y1, x2, y2);
  const Pixel p = ToPixel(x1, y1), q = ToPixel(x2, y2);
  bgi::bar(p.x, p.y, q.x, q.y);
}

void drawPolygon() {
  const uint8_t thickness = HighByte(ReadWord());
  const bool listing = view.listingOn;
  if (listing) ListPolygonStart(thickness);

  std::vector<bgi::pointtype>& vertices = Vertices();
  vertices.clear();
  // The record ends at its end pair; one cut off by the end of the file ends
  // with the budget, since beyond the end no end pair ever comes.
  while (!BudgetUsedUp()) {
    const uint16_t first = ReadWord();
    const uint16_t second = ReadWord();
    if (first == PolygonEnd) break;
    if (first == VoidMarker) {
      if (listing) ListPolygonVoid();
    } else if (first == RoundVoidMarker) {
      // Listed only: nothing is cut out of the fill for a round void.
      if (listing) ListPolygonRoundVoidMarker();
      const int16_t xc = ReadCoord(), yc = ReadCoord(), r = ReadCoord();
      ReadWord();  // not used
      if (listing) ListPolygonRoundVoid(xc, yc, r);
    } else {
      if (reader.bytesLeft < 0) break;  // the pair's second word lies beyond the end
      const int16_t x = static_cast<int16_t>(first), y = static_cast<int16_t>(second);
      if (listing) ListPolygonVertex(x, y);
      const Pixel p = ToPixel(x, y);
      vertices.push_back({p.x, p.y});
    }
  }
  if (!vertices.empty())
    bgi::fillpoly(static_cast<int>(vertices.size()), vertices.data());
  if (listing) ListPolygonEnd();
}

void drawCircle() {
  const uint16_t style = ReadWord();
  const int16_t xc = ReadCoord(), yc = ReadCoord(), radius = ReadCoord();
  const int16_t ya = ReadCoord(), xb = ReadCoord(), yb = ReadCoord();
  const uint8_t width = HighByte(style);
  if (view.listingOn) ListCircle(LowByte(style), width, xc, yc, radius, ya, xb, yb);

  const Pixel c = ToPixel(xc, yc);
  const int w = HalfWidth(width);
  const int r = Extent(radius * xform.kw);
  // One outline per radius r - w .. r + w; negative radii draw nothing.
  bgi::circles(c.x, c.y, static_cast<long>(r) - w, static_cast<long>(r) + w);
}

void drawArc() {
  const uint16_t style = ReadWord();
  const int16_t xc = ReadCoord(), yc = ReadCoord();
  const int16_t xs = ReadCoord(), ys = ReadCoord();
  const int16_t xe = ReadCoord(), ye = ReadCoord();
  const uint8_t width = HighByte(style);
  if (view.listingOn) ListArc(LowByte(style), width, xc, yc, xs, ys, xe, ye);

  // Differences in 32 bits: far-apart points must not wrap around.
  const int32_t dxs = int32_t{xs} - xc, dys = int32_t{ys} - yc;
  const int startAngle = ArcAngle(dxs, dys);
  const int endAngle = ArcAngle(int32_t{xe} - xc, int32_t{ye} - yc);
  const double kw = xform.kw;
  // The start point alone sets the radius.
  const int r = Extent(std::sqrt(kw * kw * dxs * dxs + kw * kw * dys * dys));
  const Pixel c = ToPixel(xc, yc);
  const int w = HalfWidth(width);
  bgi::arcs(c.x, c.y, startAngle, endAngle, static_cast<long>(r) - w,
            static_cast<long>(r) + w);
}

void drawMask() {
  const uint16_t first = ReadWord();
  const int16_t xc = ReadCoord(), yc = ReadCoord();
  if (view.listingOn) ListMask(LowByte(first), HighByte(first), xc, yc);
  // The mark has a fixed radius of 35 drawing units.
  const int r = Extent(xform.kw * 70.0 / 2.0);
  const Pixel c = ToPixel(xc, yc);
  bgi::line(c.x - r, c.y, c.x + r, c.y);
  bgi::line(c.x, c.y - r, c.x, c.y + r);
  bgi::circle(c.x, c.y, r);
}

void drawText() {
  ReadWord();  // not used
  const int16_t x = ReadCoord(), y = ReadCoord();
  const uint16_t w4 = ReadWord(), w5 = ReadWord();
  const uint8_t rotation = LowByte(w4);
  const uint16_t height = static_cast<uint16_t>(LowByte(w5) * 128 + HighByte(w4));
  const uint8_t justification = HighByte(w5);

  // Groups of four characters up to the first zero byte; the text keeps at
  // most 255 of them but every group is read. A text cut off by the end of
  // the file ends with the budget; words beyond the end add nothing.
  char text[255];
  int length = 0;
  while (!BudgetUsedUp()) {
    const uint16_t p = ReadWord();
    const uint16_t q = ReadWord();
    const int valid = reader.bytesLeft < 0 ? 2 : 4;
    const uint8_t group[4] = {LowByte(p), HighByte(p), LowByte(q), HighByte(q)};
    int n = 0;
    while (n < valid && group[n] != 0) ++n;
    for (int i = 0; i < n && length < 255; ++i)
      text[length++] = static_cast<char>(group[i]);
    if (n < 4) break;
  }
  if (view.listingOn)
    ListTextRecord(std::string_view(text, static_cast<std::size_t>(length)), x, y,
                   rotation, justification);

  const int32_t boxWidth = int32_t{length} * height;
  // Stored as 16-bit values, as the offsets are.
  const auto offset = [](double v) {
    return static_cast<int16_t>(static_cast<int32_t>(std::trunc(v)));
  };
  const int16_t alongCentre = offset(-boxWidth * 0.75 / 2);
  const int16_t alongRight = offset(-boxWidth * 0.75);
  switch (justification) {
    case JustCT: case JustCB: case JustCC: render.textOffsetX = alongCentre; break;
    case JustLT: case JustLB: case JustLC: render.textOffsetX = 0; break;
    case JustRT: case JustRB: case JustRC: render.textOffsetX = alongRight; break;
    default: break;
  }
  switch (justification) {
    case JustCT: case JustLT: case JustRT:
      render.textOffsetY = static_cast<int16_t>(height); break;
    case JustCB: case JustLB: case JustRB: render.textOffsetY = 0; break;
    case JustCC: case JustLC: case JustRC:
      render.textOffsetY = static_cast<int16_t>(height / 2); break;
    default: break;
  }

  if (rotation > 7) return;  // no orientation: nothing is drawn
  const Orientation& o = OrientationTable[rotation];
  // 16-bit products, as the offsets themselves are 16-bit.
  auto product = [](int16_t f, int16_t v) { return static_cast<int16_t>(f * v); };
  const int x0 = TruncPixel((x - xform.originX + product(o.a, render.textOffsetX) +
                             product(o.b, render.textOffsetY)) * xform.kx);
  const int y0 = TruncPixel((xform.originY - y + product(o.c, render.textOffsetX) +
                             product(o.d, render.textOffsetY)) * xform.ky);
  const double textScale = xform.kw * height / 1000.0;

  for (int n = 0; n < length; ++n) {
    // Each origin comes afresh from the anchor, never by adding advances.
    const int64_t ox = x0 + int64_t{o.a} * TruncPixel(height * 0.75 * xform.kx * n);
    const int64_t oy = y0 + int64_t{o.c} * TruncPixel(height * 0.75 * xform.ky * n);
    const GlyphEntry* g = GlyphOf(static_cast<uint8_t>(text[n]));
    if (g == nullptr) continue;  // no glyph: an empty cell
    for (int k = 0; k + 1 < g->length; ++k) {
      const char from = g->strokes[k], to = g->strokes[k + 1];
      if (from == ' ' || to == ' ') continue;  // pen lift
      const GridPoint P = GlyphGrid[static_cast<int>(from)];
      const GridPoint Q = GlyphGrid[static_cast<int>(to)];
      bgi::line(ClampPixel(ox + TruncPixel(textScale * (o.a * P.x - o.b * P.y))),
                ClampPixel(oy + TruncPixel(textScale * (o.c * P.x - o.d * P.y))),
                ClampPixel(ox + TruncPixel(textScale * (o.a * Q.x - o.b * Q.y))),
                ClampPixel(oy + TruncPixel(textScale * (o.c * Q.x - o.d * Q.y))));
    }
  }
}

}  // namespace pv
