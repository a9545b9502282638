// The shapes an export is made of, in drawing units (x right, y up): the
// records' geometry as the export canvas works it out, handed to a writer
// of one output format.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

namespace pv {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// An axis-parallel box, x0 <= x1 and y0 <= y1 once Normalised.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  static Box Around(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  static Box Everything() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {-inf, -inf, inf, inf};
  }
  static Box Nothing() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, -inf, -inf};
  }
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
  bool Empty() const { return !(x0 <= x1 && y0 <= y1); }
  Box Grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  void Add(Point p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  void Add(const Box& b) {
    Add(Point{b.x0, b.y0});
    Add(Point{b.x1, b.y1});
  }
  bool Meets(const Box& b) const {
    return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1;
  }
  bool Within(const Box& b) const {
    return x0 >= b.x0 && x1 <= b.x1 && y0 >= b.y0 && y1 <= b.y1;
  }
  Box Cut(const Box& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
  }
};

// One output format's drawing. Every fill is solid in the current colour;
// shapes of one colour may be painted in any order (they are one colour),
// so a writer may gather them. Every shape handed over lies within the
// canvas's safe box (see ExportCanvas).
class ShapeWriter {
 public:
  virtual ~ShapeWriter() = default;
  // The screen colour (0..15) of the shapes that follow.
  virtual void SetColour(int screenColour) = 0;
  virtual void FillBox(const Box& box) = 0;
  // A convex quadrilateral, counter-clockwise.
  virtual void FillQuad(const Point quad[4]) = 0;
  // One closed path through the points in order, filled even-odd; with
  // outline also stroked with the hairline, as the screen outlines its
  // polygons. count >= 1.
  virtual void FillPolygon(const Point* points, std::size_t count, bool outline) = 0;
  // The ring between two radii about a centre; inner 0 is a disc.
  // 0 <= inner < outer.
  virtual void FillRing(Point centre, double inner, double outer) = 0;
  // The part of such a ring counter-clockwise from startDegrees through
  // sweepDegrees (0 < sweep < 360), cut radially at both ends.
  virtual void FillArcBand(Point centre, double inner, double outer, double startDegrees,
                           double sweepDegrees) = 0;
  // A straight line of the hairline's width with round ends; a point when
  // a == b.
  virtual void Hairline(Point a, Point b) = 0;
};

}  // namespace pv
