#include "export/export_canvas.h"

#include <cmath>
#include <numbers>

#include "export/clip.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"

namespace pv {

namespace {

// The radius of a mask mark, drawing units.
constexpr double kMaskRadius = 35;

Point P(int32_t x, int32_t y) { return {static_cast<double>(x), static_cast<double>(y)}; }

// The box between two corners given in any order.
Box Between(double xa, double ya, double xb, double yb) {
  return Box::Around({xa, ya}, {xb, yb});
}

}  // namespace

ExportCanvas::ExportCanvas(ShapeWriter& writer, const CanvasLimits& limits, LayerSet layers)
    : writer_(writer), limits_(limits), layers_(layers) {
  // Before the first colour record the screen draws in the colour of the
  // frame it has just drawn round the whole plot: white.
  writer_.SetColour(15);
}

ExportCanvas::Reach ExportCanvas::Where(const Box& bounds) const {
  if (!bounds.Meets(limits_.keep) || !bounds.Meets(limits_.safe)) return Reach::Out;
  return bounds.Within(limits_.safe) ? Reach::In : Reach::Cut;
}

bool ExportCanvas::Shown() const {
  if (layers_ == kEveryLayer) return true;
  return layer_ > 0 && ((layers_ >> layer_) & 1) != 0;
}

double ExportCanvas::HalfWidth(uint8_t width) const {
  return std::max(static_cast<double>(width), limits_.hairline) / 2;
}

void ExportCanvas::Fill(const Box& box) {
  switch (Where(box)) {
    case Reach::Out: return;
    case Reach::In: writer_.FillBox(box); return;
    case Reach::Cut: writer_.FillBox(box.Cut(limits_.safe)); return;
  }
}

void ExportCanvas::Quad(Point a, Point b, Point c, Point d) {
  // Counter-clockwise, as every fill a writer may gather.
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) +
                      (c.x - a.x) * (d.y - a.y) - (d.x - a.x) * (c.y - a.y);
  const Point q[4] = {a, area < 0 ? d : b, c, area < 0 ? b : d};
  Box bounds = Box::Around(a, c);
  bounds.Add(b);
  bounds.Add(d);
  switch (Where(bounds)) {
    case Reach::Out: return;
    case Reach::In: writer_.FillQuad(q); return;
    case Reach::Cut: Polygon(q, 4, false); return;
  }
}

void ExportCanvas::Polygon(const Point* points, std::size_t count, bool outline) {
  Box bounds = Box::Nothing();
  for (std::size_t i = 0; i < count; ++i) bounds.Add(points[i]);
  if (outline) bounds = bounds.Grown(limits_.hairline / 2);
  switch (Where(bounds)) {
    case Reach::Out: return;
    case Reach::In: writer_.FillPolygon(points, count, outline); return;
    case Reach::Cut:
      ClipToBox(points, count, limits_.safe.Grown(outline ? -limits_.hairline / 2 : 0), cut_,
                scratch_);
      if (!cut_.empty()) writer_.FillPolygon(cut_.data(), cut_.size(), outline);
      return;
  }
}

void ExportCanvas::Band(Point c, double inner, double outer, double startDegrees,
                        double sweepDegrees) {
  const Box bounds{c.x - outer, c.y - outer, c.x + outer, c.y + outer};
  switch (Where(bounds)) {
    case Reach::Out: return;
    case Reach::In:
      if (sweepDegrees >= 360) writer_.FillRing(c, inner, outer);
      else writer_.FillArcBand(c, inner, outer, startDegrees, sweepDegrees);
      return;
    case Reach::Cut:
      RingPieces(c, inner, outer, startDegrees, sweepDegrees, limits_.safe, limits_.tolerance,
                 piece_, [&](const std::vector<Point>& piece) {
                   ClipToBox(piece.data(), piece.size(), limits_.safe, cut_, scratch_);
                   if (!cut_.empty()) writer_.FillPolygon(cut_.data(), cut_.size(), false);
                 });
      return;
  }
}

void ExportCanvas::Line(Point a, Point b) {
  const double half = limits_.hairline / 2;
  switch (Where(Box::Around(a, b).Grown(half))) {
    case Reach::Out: return;
    case Reach::In: writer_.Hairline(a, b); return;
    case Reach::Cut:
      if (ClipLine(a, b, limits_.safe.Grown(-half))) writer_.Hairline(a, b);
      return;
  }
}

void ExportCanvas::Colour(uint8_t pcadNumber, int screenColour) {
  if (PlotColorMap(pcadNumber) >= 0) layer_ = pcadNumber;
  writer_.SetColour(screenColour);
}

void ExportCanvas::Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) {
  if (!Shown()) return;
  const double h = HalfWidth(width);
  const double ax = x1, ay = y1, bx = x2, by = y2;
  const int32_t dx = int32_t{x2} - x1, dy = int32_t{y2} - y1;
  // The screen's cases in drawing units: flat strokes (and points) are
  // widened along y, steep ones along x; the ends are square, at the end
  // points.
  if (dy == 0) {
    double left = std::min(ax, bx), right = std::max(ax, bx);
    if (dx == 0) {
      // A point: the screen's bar one pixel wide and the width high.
      left -= limits_.hairline / 2;
      right += limits_.hairline / 2;
    }
    Fill({left, ay - h, right, ay + h});
  } else if (dx == 0) {
    Fill({ax - h, std::min(ay, by), ax + h, std::max(ay, by)});
  } else if (std::abs(dx) > std::abs(dy)) {
    Quad({ax, ay + h}, {bx, by + h}, {bx, by - h}, {ax, ay - h});
  } else {
    Quad({ax - h, ay}, {bx - h, by}, {bx + h, by}, {ax + h, ay});
  }
}

void ExportCanvas::Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) {
  if (!Shown()) return;
  const double h = HalfWidth(width);
  // The screen's four bars, each between two corners given in any order
  // (pixel rows run downward, so the screen's Y - w is y + h here).
  Fill(Between(x1 - h, y1 + h, x1 + h, y2 - h));
  Fill(Between(x1 - h, y2 + h, x2 + h, y2 - h));
  Fill(Between(x2 - h, y1 + h, x2 + h, y2 - h));
  Fill(Between(x1 - h, y1 + h, x2 + h, y1 - h));
}

void ExportCanvas::FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!Shown()) return;
  Box box = Between(x1, y1, x2, y2);
  // The screen's bar covers its corner pixels: never thinner than a line.
  const double hairline = limits_.hairline;
  if (box.Width() < hairline) {
    const double mid = (box.x0 + box.x1) / 2;
    box.x0 = mid - hairline / 2;
    box.x1 = mid + hairline / 2;
  }
  if (box.Height() < hairline) {
    const double mid = (box.y0 + box.y1) / 2;
    box.y0 = mid - hairline / 2;
    box.y1 = mid + hairline / 2;
  }
  Fill(box);
}

void ExportCanvas::PolygonBegin() {
  vertices_.clear();
  polygonShown_ = Shown();
}

void ExportCanvas::PolygonVertex(int16_t x, int16_t y) {
  if (polygonShown_) vertices_.push_back(P(x, y));
}

void ExportCanvas::PolygonEnd() {
  if (polygonShown_ && !vertices_.empty()) Polygon(vertices_.data(), vertices_.size(), true);
}

void ExportCanvas::Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) {
  if (!Shown()) return;
  const double h = HalfWidth(width);
  // The screen draws the radii radius - w .. radius + w that are not
  // negative.
  const double outer = radius + h;
  if (!(outer > 0)) return;
  Band(P(xc, yc), std::max(0.0, radius - h), outer, 0, 360);
}

void ExportCanvas::Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int startAngle,
                       int endAngle, uint8_t width) {
  if (!Shown()) return;
  const double h = HalfWidth(width);
  const double r = std::hypot(static_cast<double>(dxs), static_cast<double>(dys));
  const double inner = std::max(0.0, r - h), outer = r + h;
  const Point c = P(xc, yc);
  if (startAngle == endAngle) {
    // No sweep: the screen draws only what lies on that one direction of
    // each radius.
    const double a = startAngle * std::numbers::pi / 180;
    const double ux = std::cos(a), uy = std::sin(a);
    Line({c.x + inner * ux, c.y + inner * uy}, {c.x + outer * ux, c.y + outer * uy});
    return;
  }
  const int sweep = ((endAngle - startAngle) % 360 + 360) % 360;
  Band(c, inner, outer, startAngle, sweep);
}

void ExportCanvas::Mask(int16_t xc, int16_t yc) {
  if (!Shown()) return;
  const Point c = P(xc, yc);
  Line({c.x - kMaskRadius, c.y}, {c.x + kMaskRadius, c.y});
  Line({c.x, c.y - kMaskRadius}, {c.x, c.y + kMaskRadius});
  const double half = limits_.hairline / 2;
  Band(c, std::max(0.0, kMaskRadius - half), kMaskRadius + half, 0, 360);
}

void ExportCanvas::Text(const TextLine& t) {
  if (!Shown() || t.text.empty()) return;
  const Orientation& o = OrientationTable[t.rotation];
  // Kept: the screen forms the offset products in 16 bits, as the offsets
  // are, so -1 * -32768 stays -32768.
  auto product = [](int16_t f, int16_t v) { return static_cast<int16_t>(f * v); };
  const double x0 = t.x + product(o.a, t.offsetX) + product(o.b, t.offsetY);
  const double y0 = t.y - (product(o.c, t.offsetX) + product(o.d, t.offsetY));
  const double scale = t.height / 1000.0;
  const double advance = t.height * 0.75;
  // A font point of character n, in drawing units (screen y runs down).
  const auto at = [&](std::size_t n, double px, double py) {
    const double along = advance * static_cast<double>(n);
    return Point{x0 + o.a * along + scale * (o.a * px - o.b * py),
                 y0 - o.c * along - scale * (o.c * px - o.d * py)};
  };

  // The cells of the whole text: nothing to do when none can show.
  Box bounds = Box::Nothing();
  for (std::size_t n : {std::size_t{0}, t.text.size() - 1})
    for (double px : {0.0, 750.0})
      for (double py : {-125.0, 1000.0}) bounds.Add(at(n, px, py));
  if (Where(bounds.Grown(limits_.hairline)) == Reach::Out) return;

  for (std::size_t n = 0; n < t.text.size(); ++n) {
    const GlyphEntry* g = GlyphOf(static_cast<uint8_t>(t.text[n]));
    if (g == nullptr) continue;  // no glyph: an empty cell
    ForEachStroke(*g, [&](GridPoint p, GridPoint q) {
      Line(at(n, p.x, p.y), at(n, q.x, q.y));
    });
  }
}

}  // namespace pv
