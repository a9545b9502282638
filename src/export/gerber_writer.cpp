/*
 * Translates shapes into Gerber commands, gathered in a buffer that goes to the file in large
 * pieces. Areas become regions, while rings, outlines and hairlines are strokes or flashes of
 * round apertures. The writer mirrors the state a reader of the file would hold (aperture,
 * interpolation mode, current point) to leave out repeated commands, so anything that changes that
 * state must go through the helpers that record it. The constructor writes the header and Finish
 * must be the last call; write errors are remembered until then.
 */
#include "export/gerber_writer.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace pv {

namespace {

constexpr std::size_t kSpillSize = 1 << 20;
constexpr int kFirstAperture = 10;  // D codes below 10 are operations
constexpr double kDegree = std::numbers::pi / 180;

// The counter-clockwise turn from direction a to direction b, degrees in
// 0..360.
double TurnBetween(double a, double b) {
  // fmod keeps the sign of its first argument: from 170 to -170 degrees gives -340, which becomes
  // a turn of 20.
  double t = std::fmod((b - a) / kDegree, 360.0);
  return t < 0 ? t + 360 : t;
}

}  // namespace

double GerberWriter::CoordinateLimit(bool metric) {
  // Five digits (2 + 3) for inch, six (4 + 2) for mm.
  return metric ? 999999 : 99999;
}

GerberWriter::GerberWriter(std::FILE* out, bool metric, double hairline)
    : out_(out), metric_(metric), hairline_(hairline) {
  // The slack takes what PutNumber and PutXY append without checking the size, so the buffer need
  // not grow again.
  buffer_.reserve(kSpillSize + 4096);
  Put("G04 Written by pltview from a P-CAD plot*\n");
  // Coordinates are absolute with leading zeros left out, which is why PutNumber can write plain
  // integers: in an inch file 1500 means 1.5 inch.
  Put(metric ? "%FSLAX42Y42*%\n%MOMM*%\n" : "%FSLAX23Y23*%\n%MOIN*%\n");
  Put("%LPD*%\nG75*\n");
}

bool GerberWriter::Finish(std::string* reason) {
  Put("M02*\n");
  Spill();
  if (!failed_) return true;
  if (reason) *reason = "write error";
  return false;
}

// A bar from -2.5 to 2.5 becomes -2 to 3, still 5 wide; rounding halves away from zero would make
// it 6.
GerberWriter::Grid GerberWriter::Round(Point p) {
  // Halves go up, the same way on every edge, so that a width of an odd
  // number of units keeps its width.
  return {static_cast<int64_t>(std::floor(p.x + 0.5)), static_cast<int64_t>(std::floor(p.y + 0.5))};
}

void GerberWriter::Put(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kSpillSize) Spill();
}

void GerberWriter::PutNumber(int64_t v) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  buffer_.append(digits, end);
}

void GerberWriter::PutXY(Grid p) {
  buffer_ += 'X';
  PutNumber(p.x);
  buffer_ += 'Y';
  PutNumber(p.y);
}

void GerberWriter::Spill() {
  if (buffer_.empty()) return;
  // After one failed write nothing more is written, but the buffer is still emptied so that it
  // cannot grow without end.
  if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
    failed_ = true;
  buffer_.clear();
}

void GerberWriter::UseAperture(double diameter) {
  // The integer key lets diameters that differ only by floating-point noise share one aperture.
  const int64_t key = std::llround(diameter * 1e6);
  auto it = apertures_.find(key);
  if (it == apertures_.end()) {
    const int code = kFirstAperture + static_cast<int>(apertures_.size());
    it = apertures_.emplace(key, code).first;
    // Sizes are decimals of the file's unit, not bound to the grid.
    char size[48];
    std::snprintf(size, sizeof size, "%.6f", diameter / (metric_ ? 100.0 : 1000.0));
    std::string text = size;
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    // Zeros are trimmed only down to the point, and the point goes last, so "10.000000" ends as
    // "10" and not "1".
    if (text.back() == '.') text.pop_back();
    Put("%ADD");
    PutNumber(code);
    Put("C,");
    Put(text);
    Put("*%\n");
  }
  if (it->second != aperture_) {
    aperture_ = it->second;
    Put("D");
    PutNumber(aperture_);
    Put("*\n");
  }
}

void GerberWriter::Interpolation(int g) {
  // The mode starts as 0, which matches no G code, so the first line or arc always states its own.
  if (g == interpolation_) return;
  interpolation_ = g;
  Put(g == 1 ? "G01*\n" : g == 2 ? "G02*\n" : "G03*\n");
}

void GerberWriter::MoveTo(Grid p) {
  PutXY(p);
  Put("D02*\n");
  at_ = p;
  atKnown_ = true;
}

void GerberWriter::LineTo(Grid p) {
  if (atKnown_ && at_ == p) return;
  Interpolation(1);
  PutXY(p);
  Put("D01*\n");
  at_ = p;
}

void GerberWriter::ArcTo(Grid p, Grid c, bool counterClockwise, double sweepDegrees) {
  if (at_ == p) return;  // an arc that starts where it ends is a whole circle
  const double from = std::atan2(static_cast<double>(at_.y - c.y), static_cast<double>(at_.x - c.x));
  const double to = std::atan2(static_cast<double>(p.y - c.y), static_cast<double>(p.x - c.x));
  // The turn is measured between the rounded ends, in the direction of travel, so it can be
  // compared with the sweep asked for. If rounding swaps the ends of a 5 degree arc, the turn
  // comes out near 355 and a straight line is drawn instead of almost a full circle.
  const double turn = counterClockwise ? TurnBetween(from, to) : TurnBetween(to, from);
  const bool onCentre = (at_ == c) || (p == c);
  if (onCentre || std::fabs(turn - sweepDegrees) > 90) {
    // Rounded to the grid, the ends no longer bound the arc meant.
    LineTo(p);
    return;
  }
  Interpolation(counterClockwise ? 3 : 2);
  PutXY(p);
  buffer_ += 'I';
  PutNumber(c.x - at_.x);
  buffer_ += 'J';
  PutNumber(c.y - at_.y);
  Put("D01*\n");
  at_ = p;
}

void GerberWriter::Flash(Grid p) {
  PutXY(p);
  Put("D03*\n");
  at_ = p;
  atKnown_ = true;
}

void GerberWriter::RegionBegin() { Put("G36*\n"); }
void GerberWriter::RegionEnd() { Put("G37*\n"); }

// Needs at least one point. Counts the edges left after rounding, the closing one included; fewer
// than three enclose no area. A box 10 wide and 0.3 high at the origin keeps two edges and is left
// out.
void GerberWriter::Region(const Point* points, std::size_t count) {
  // Points that round together are one.
  std::size_t distinct = 0;
  Grid first = Round(points[0]), last = first;
  for (std::size_t i = 1; i < count; ++i) {
    const Grid g = Round(points[i]);
    if (!(g == last)) ++distinct, last = g;
  }
  if (!(last == first)) ++distinct;
  if (distinct < 3) return;
  RegionBegin();
  MoveTo(first);
  for (std::size_t i = 1; i < count; ++i) LineTo(Round(points[i]));
  LineTo(first);
  RegionEnd();
}

void GerberWriter::FillBox(const Box& b) {
  const Point corners[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
  Region(corners, 4);
}

void GerberWriter::FillQuad(const Point q[4]) { Region(q, 4); }

void GerberWriter::FillPolygon(const Point* v, std::size_t count, bool outline) {
  if (count >= 3) Region(v, count);
  if (!outline) return;
  // The outline follows the closed region because an aperture cannot be selected inside one. With
  // one or two points it is all that is drawn.
  UseAperture(hairline_);
  const Grid first = Round(v[0]);
  if (count == 1) {
    Flash(first);
    return;
  }
  MoveTo(first);
  for (std::size_t i = 1; i < count; ++i) LineTo(Round(v[i]));
  LineTo(first);
}

void GerberWriter::FillRing(Point c, double inner, double outer) {
  const Grid centre = Round(c);
  const double mid = (inner + outer) / 2;
  const Grid start = Round({c.x + mid, c.y});
  if (inner <= 0 || start == centre) {
    // A disc: one flash of its size.
    UseAperture(2 * outer);
    Flash(centre);
    return;
  }
  // A whole circle drawn with a round aperture as wide as the ring.
  UseAperture(outer - inner);
  // Start and end coincide, which means a full circle here; ArcTo would skip it. Radii 90 and 110
  // give a path of radius 100 and an aperture of 20. J is 0 because the start is level with the
  // centre.
  MoveTo(start);
  Interpolation(3);
  PutXY(start);
  buffer_ += 'I';
  PutNumber(centre.x - start.x);
  Put("J0D01*\n");
}

void GerberWriter::FillArcBand(Point c, double inner, double outer, double startDegrees,
                               double sweepDegrees) {
  const double from = startDegrees * kDegree, to = (startDegrees + sweepDegrees) * kDegree;
  const auto at = [&](double r, double a) {
    return Round({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  };
  const Grid centre = Round(c);
  const Grid p0 = at(outer, from), p1 = at(outer, to);
  const Grid q0 = at(inner, from), q1 = at(inner, to);
  // A full sweep belongs in FillRing, since its ends would meet here.
  if (p0 == p1 && q0 == q1) return;  // thinner than the grid
  RegionBegin();
  // Out along the outer arc, in to the inner one and back: radii 90 and 110 from 0 to 90 degrees
  // visit (110,0), (0,110), (0,90), (90,0) and (110,0). With inner 0, q1 is the centre and the
  // shape is a pie slice.
  MoveTo(p0);
  ArcTo(p1, centre, true, sweepDegrees);
  LineTo(q1);
  if (inner > 0) ArcTo(q0, centre, false, sweepDegrees);
  LineTo(p0);
  RegionEnd();
}

void GerberWriter::Hairline(Point a, Point b) {
  UseAperture(hairline_);
  const Grid from = Round(a), to = Round(b);
  if (from == to) {
    Flash(from);
    return;
  }
  // A line that starts where the last command ended continues from there without a move.
  if (!atKnown_ || !(at_ == from)) MoveTo(from);
  LineTo(to);
}

}  // namespace pv
