// The canvas the record handlers draw on during an export: each record's
// geometry in drawing units by the screen's rules, handed to the writer of
// the output format as shapes.
#pragma once

#include <cstdint>
#include <vector>

#include "export/shapes.h"
#include "render/plot_canvas.h"

namespace pv {

// The P-CAD colour numbers (layers) an export keeps: bit n keeps colour n.
using LayerSet = uint16_t;
// Every record, also those before the first colour record.
inline constexpr LayerSet kEveryLayer = 0xFFFF;

struct CanvasLimits {
  // The thinnest stroke, drawing units: lines the screen draws one pixel
  // wide, and records whose width is smaller.
  double hairline = 1;
  // How far chords of cut arcs may stray from the arc, drawing units.
  double tolerance = 0.25;
  // Shapes that do not meet keep are left out; shapes reaching beyond safe
  // (which holds keep) are cut to it, so that every coordinate an output
  // is given stays within what it can hold.
  Box keep = Box::Everything();
  Box safe = Box::Everything();
};

class ExportCanvas final : public PlotCanvas {
 public:
  ExportCanvas(ShapeWriter& writer, const CanvasLimits& limits, LayerSet layers);

  void Colour(uint8_t pcadNumber, int screenColour) override;
  void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override;
  void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override;
  void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void PolygonBegin() override;
  void PolygonVertex(int16_t x, int16_t y) override;
  void PolygonEnd() override;
  void Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) override;
  void Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int startAngle, int endAngle,
           uint8_t width) override;
  void Mask(int16_t xc, int16_t yc) override;
  void Text(const TextLine& line) override;

 private:
  enum class Reach { Out, In, Cut };
  Reach Where(const Box& bounds) const;
  bool Shown() const;
  double HalfWidth(uint8_t width) const;

  void Fill(const Box& box);
  void Quad(Point a, Point b, Point c, Point d);
  void Polygon(const Point* points, std::size_t count, bool outline);
  void Band(Point centre, double inner, double outer, double startDegrees, double sweepDegrees);
  void Line(Point a, Point b);

  ShapeWriter& writer_;
  CanvasLimits limits_;
  LayerSet layers_;
  bool polygonShown_ = false;
  // The P-CAD colour the records are drawn in; 0 before the first colour
  // record with a screen colour.
  int layer_ = 0;
  // Scratch stores: they grow to the largest shape and are reused.
  std::vector<Point> vertices_, piece_, cut_, scratch_;
};

}  // namespace pv
