// Cutting shapes to a box: what the export does with the rare shape that
// reaches far beyond what an output can hold (a huge ring seen through a
// small window, a text thousands of plots long). Inside the box the cut
// shape is the shape.
#pragma once

#include <cstddef>
#include <vector>

#include "export/shapes.h"

namespace pv {

// The part inside box of the closed path through points (Sutherland-
// Hodgman). The cut path fills inside the box as the whole one does, by
// either fill rule; its new edges lie on the box's border. out may come
// back empty.
void ClipToBox(const Point* points, std::size_t count, const Box& box,
               std::vector<Point>& out, std::vector<Point>& scratch);

// Cuts the line a-b to the box; false when no part of it lies inside.
bool ClipLine(Point& a, Point& b, const Box& box);

// The band between radii inner and outer (0 <= inner < outer) swept
// counter-clockwise from startDegrees through sweepDegrees (360: the whole
// ring), as closed paths, each one piece of the band, that fill even-odd
// like the band inside box; only the angles and radii that can reach the
// box are traced. Arcs are flattened to chords within tolerance (drawing
// units). Calls piece(points) for each.
template <class F>
void RingPieces(Point centre, double inner, double outer, double startDegrees,
                double sweepDegrees, const Box& box, double tolerance,
                std::vector<Point>& points, F&& piece);

// Chords that follow an arc of radius r through span radians within
// tolerance (at least 1, at most a bound that keeps any piece small).
int ArcChords(double r, double span, double tolerance);

namespace detail {
// The angle intervals (radians, a0 < a1) of the band that can meet the box,
// and the radii to trace: at most two intervals. False when nothing of the
// band meets the box.
struct BandReach {
  double from[2], to[2];
  int count = 0;
  double inner = 0, outer = 0;
};
bool Reach(Point centre, double inner, double outer, double startDegrees, double sweepDegrees,
           const Box& box, double tolerance, BandReach& reach);
void TraceArc(Point centre, double r, double from, double to, double tolerance,
              std::vector<Point>& points);
}  // namespace detail

template <class F>
void RingPieces(Point centre, double inner, double outer, double startDegrees,
                double sweepDegrees, const Box& box, double tolerance,
                std::vector<Point>& points, F&& piece) {
  detail::BandReach reach;
  if (!detail::Reach(centre, inner, outer, startDegrees, sweepDegrees, box, tolerance, reach))
    return;
  for (int i = 0; i < reach.count; ++i) {
    points.clear();
    detail::TraceArc(centre, reach.outer, reach.from[i], reach.to[i], tolerance, points);
    if (reach.inner > 0)
      detail::TraceArc(centre, reach.inner, reach.to[i], reach.from[i], tolerance, points);
    else
      points.push_back(centre);
    piece(points);
  }
}

}  // namespace pv
