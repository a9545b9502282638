/*
 * Cuts closed paths and lines to an axis-aligned box, and finds which angles and radii of a ring
 * band can reach it. Paths are cut by one side after another, lines by narrowing a parameter
 * interval. For a band, Reach runs first and picks the intervals; TraceArc then flattens each arc
 * with the chord count from ArcChords. Results go to the caller's buffers, and no state is kept
 * between calls.
 */
#include "export/clip.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace pv {

namespace {

constexpr double kPi = std::numbers::pi;

// One side of the box: which points are inside and where an edge crosses.
struct Side {
  int axis;      // 0: x, 1: y
  double limit;
  bool keepAbove;

  bool Inside(Point p) const {
    const double v = axis == 0 ? p.x : p.y;
    return keepAbove ? v >= limit : v <= limit;
  }
  // Needs a and b on opposite sides of the limit, which also keeps the divisor from being zero.
  // The limit itself is stored, so the new point lies exactly on the border.
  Point Crossing(Point a, Point b) const {
    if (axis == 0) {
      const double t = (limit - a.x) / (b.x - a.x);
      return {limit, a.y + t * (b.y - a.y)};
    }
    const double t = (limit - a.y) / (b.y - a.y);
    return {a.x + t * (b.x - a.x), limit};
  }
};

}  // namespace

void ClipToBox(const Point* points, std::size_t count, const Box& box,
               std::vector<Point>& out, std::vector<Point>& scratch) {
  out.assign(points, points + count);
  const Side sides[4] = {{0, box.x0, true}, {0, box.x1, false}, {1, box.y0, true}, {1, box.y1, false}};
  for (const Side& side : sides) {
    if (out.empty()) return;
    scratch.clear();
    // Starting from the last point covers the edge that closes the path.
    Point prev = out.back();
    bool prevIn = side.Inside(prev);
    for (const Point& cur : out) {
      const bool curIn = side.Inside(cur);
      if (curIn != prevIn) scratch.push_back(side.Crossing(prev, cur));
      if (curIn) scratch.push_back(cur);
      prev = cur;
      prevIn = curIn;
    }
    std::swap(out, scratch);
  }
}

bool ClipLine(Point& a, Point& b, const Box& box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // p * t <= q for each side.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    // With box 0..10, the line (-5,5) to (15,5) has dx 20: the left side gives t0 = 5/20 = 0.25,
    // the right t1 = 15/20 = 0.75, so it becomes (0,5) to (10,5).
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const Point from = a;
  a = {from.x + t0 * dx, from.y + t0 * dy};
  b = {from.x + t1 * dx, from.y + t1 * dy};
  return true;
}

int ArcChords(double r, double span, double tolerance) {
  constexpr int kMaxChords = 4096;
  double n;
  if (!(r > tolerance)) {
    n = std::ceil(span / (kPi / 2));
  } else {
    // A chord over angle s strays r * (1 - cos(s / 2)) from its arc; solved for s, radius 100 and
    // tolerance 1 give about 0.283, so 23 chords for a full circle.
    const double step = 2 * std::acos(1 - tolerance / r);
    n = std::ceil(span / step);
  }
  // The negated test also turns NaN into 1, and the cap is applied before the cast so that a huge
  // n never reaches int.
  if (!(n >= 1)) return 1;
  return n > kMaxChords ? kMaxChords : static_cast<int>(n);
}

namespace detail {

bool Reach(Point centre, double inner, double outer, double startDegrees, double sweepDegrees,
           const Box& box, double tolerance, BandReach& reach) {
  const double cx = centre.x, cy = centre.y;
  double rMax = 0;
  for (double x : {box.x0, box.x1})
    for (double y : {box.y0, box.y1}) rMax = std::max(rMax, std::hypot(x - cx, y - cy));
  const double nx = std::clamp(cx, box.x0, box.x1) - cx;
  const double ny = std::clamp(cy, box.y0, box.y1) - cy;
  const double dMin = std::hypot(nx, ny);
  if (outer < dMin || inner > rMax) return false;
  // Nothing of the box lies beyond rMax: a circle a little outside it
  // (chords included) stands for any larger one.
  reach.outer = std::min(outer, rMax + 2 * tolerance);
  reach.inner = inner;

  const double start = startDegrees * kPi / 180;
  const bool whole = sweepDegrees >= 360;
  const double end = whole ? start + 2 * kPi : start + sweepDegrees * kPi / 180;
  reach.count = 0;
  // With the centre in the box or on its border, the box can lie in any direction, so the full
  // sweep is kept.
  if (dMin == 0) {
    reach.from[0] = start;
    reach.to[0] = end;
    reach.count = 1;
    return true;
  }
  // Seen from outside, the box lies within half a turn about the direction
  // of its middle; its corners bound that.
  const double mid = std::atan2((box.y0 + box.y1) / 2 - cy, (box.x0 + box.x1) / 2 - cx);
  double lo = mid, hi = mid;
  for (double x : {box.x0, box.x1})
    for (double y : {box.y0, box.y1}) {
      // The remainder keeps a box across the atan2 jump in one interval: middle 180 and corner
      // -170 degrees differ by 10, not -350.
      const double d = std::remainder(std::atan2(y - cy, x - cx) - mid, 2 * kPi);
      lo = std::min(lo, mid + d);
      hi = std::max(hi, mid + d);
    }
  constexpr double kSlack = 1e-9;
  lo -= kSlack;
  hi += kSlack;
  if (whole) {
    reach.from[0] = lo;
    reach.to[0] = hi;
    reach.count = 1;
    return true;
  }
  for (int k = -2; k <= 2 && reach.count < 2; ++k) {
    // Whole turns are tried because the sweep and the box angles may lie in different turns. A
    // sweep of 10 to 350 degrees and a box at -20 to 20 meet twice: 10 to 20 and 340 to 350.
    const double a = std::max(start, lo + 2 * kPi * k);
    const double b = std::min(end, hi + 2 * kPi * k);
    if (a < b) {
      reach.from[reach.count] = a;
      reach.to[reach.count] = b;
      ++reach.count;
    }
  }
  return reach.count > 0;
}

// Appends n + 1 points, both ends included. With from above to it runs backwards, as RingPieces
// needs for the inner arc.
void TraceArc(Point centre, double r, double from, double to, double tolerance,
              std::vector<Point>& points) {
  const int n = ArcChords(r, std::fabs(to - from), tolerance);
  for (int i = 0; i <= n; ++i) {
    const double a = from + (to - from) * i / n;
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
}

}  // namespace detail

}  // namespace pv
