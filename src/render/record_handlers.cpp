#include "render/record_handlers.h"

#include <cmath>
#include <numbers>

#include "input/plot_format.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "render/plot_canvas.h"
#include "render/structure_listing.h"

namespace pv {

RenderState render;

namespace {

constexpr int8_t kColorMap[16] = {-1, 2, 4, 14, 1, 11, 13, 8,
                                  2,  6, 6, 9,  12, 5, 7,  10};

int16_t ReadCoord() { return ReadSigned(); }

PlotCanvas& Canvas() { return render.canvas ? *render.canvas : ScreenCanvas(); }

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
  Canvas().Colour(number, render.currentColor);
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
  // Kept: the line type is listed only; every segment is drawn solid.
  if (view.listingOn) ListSegment(LowByte(style), width, x1, y1, x2, y2);
  Canvas().Segment(x1, y1, x2, y2, width);
}

void drawRect() {
  const uint16_t style = ReadWord();
  const int16_t x1 = ReadCoord(), y1 = ReadCoord();
  const int16_t x2 = ReadCoord(), y2 = ReadCoord();
  const uint8_t width = HighByte(style);
  if (view.listingOn) ListRect(LowByte(style), width, x1, y1, x2, y2);
  Canvas().Rect(x1, y1, x2, y2, width);
}

void drawFilledRect() {
  ReadWord();  // not used
  const int16_t x1 = ReadCoord(), y1 = ReadCoord();
  const int16_t x2 = ReadCoord(), y2 = ReadCoord();
  if (view.listingOn) ListFilledRect(x1, y1, x2, y2);
  Canvas().FilledRect(x1, y1, x2, y2);
}

void drawPolygon() {
  const uint8_t thickness = HighByte(ReadWord());
  const bool listing = view.listingOn;
  if (listing) ListPolygonStart(thickness);

  PlotCanvas& canvas = Canvas();
  canvas.PolygonBegin();
  uint32_t drawn = 0;
  // The record ends at its end pair; one cut off by the end of the file ends
  // with the budget, since beyond the end no end pair ever comes.
  while (!BudgetUsedUp()) {
    const uint16_t first = ReadWord();
    const uint16_t second = ReadWord();
    if (first == PolygonEnd) break;
    if (first == VoidMarker) {
      if (listing) ListPolygonVoid();
    } else if (first == RoundVoidMarker) {
      // Kept: listed only; nothing is cut out of the fill for a round void.
      if (listing) ListPolygonRoundVoidMarker();
      const int16_t xc = ReadCoord(), yc = ReadCoord(), r = ReadCoord();
      ReadWord();  // not used
      if (listing) ListPolygonRoundVoid(xc, yc, r);
    } else {
      if (reader.bytesLeft < 0) break;  // the pair's second word lies beyond the end
      const int16_t x = static_cast<int16_t>(first), y = static_cast<int16_t>(second);
      if (listing) ListPolygonVertex(x, y);
      // Mended: a polygon without its end pair kept every pair of the rest
      // of the file (gigabytes of vertices for a large file).
      if (drawn < kMaxPolygonVertices) {
        canvas.PolygonVertex(x, y);
        ++drawn;
      }
    }
  }
  canvas.PolygonEnd();
  if (listing) ListPolygonEnd();
}

void drawCircle() {
  const uint16_t style = ReadWord();
  const int16_t xc = ReadCoord(), yc = ReadCoord(), radius = ReadCoord();
  const int16_t ya = ReadCoord(), xb = ReadCoord(), yb = ReadCoord();
  const uint8_t width = HighByte(style);
  if (view.listingOn) ListCircle(LowByte(style), width, xc, yc, radius, ya, xb, yb);
  Canvas().Circle(xc, yc, radius, width);
}

void drawArc() {
  const uint16_t style = ReadWord();
  const int16_t xc = ReadCoord(), yc = ReadCoord();
  const int16_t xs = ReadCoord(), ys = ReadCoord();
  const int16_t xe = ReadCoord(), ye = ReadCoord();
  const uint8_t width = HighByte(style);
  if (view.listingOn) ListArc(LowByte(style), width, xc, yc, xs, ys, xe, ye);

  // Differences in 32 bits: far-apart points must not wrap around. The
  // angles come from drawing units, so they do not depend on the view.
  const int32_t dxs = int32_t{xs} - xc, dys = int32_t{ys} - yc;
  const int startAngle = ArcAngle(dxs, dys);
  const int endAngle = ArcAngle(int32_t{xe} - xc, int32_t{ye} - yc);
  Canvas().Arc(xc, yc, dxs, dys, startAngle, endAngle, width);
}

void drawMask() {
  const uint16_t first = ReadWord();
  const int16_t xc = ReadCoord(), yc = ReadCoord();
  if (view.listingOn) ListMask(LowByte(first), HighByte(first), xc, yc);
  Canvas().Mask(xc, yc);
}

void drawText() {
  ReadWord();  // not used
  const int16_t x = ReadCoord(), y = ReadCoord();
  const uint16_t w4 = ReadWord(), w5 = ReadWord();
  const uint8_t rotation = LowByte(w4);
  // Kept: the multiplier is 128, not 256, as the plot files have it.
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
  const std::string_view characters(text, static_cast<std::size_t>(length));
  if (view.listingOn) ListTextRecord(characters, x, y, rotation, justification);

  const int32_t boxWidth = int32_t{length} * height;
  // Kept: stored as 16-bit values, as the offsets are: they wrap for a text
  // longer than its height allows.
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
  Canvas().Text({x, y, rotation, height, render.textOffsetX, render.textOffsetY, characters});
}

}  // namespace pv
