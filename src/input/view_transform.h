// The mapping from drawing units to pixels of the DrawingArea viewport.
#pragma once

#include <cstdint>

#include "input/view_state.h"

namespace pv {

struct Pixel {
  int x;
  int y;
};
struct DrawingPoint {
  double x;
  double y;
};

inline constexpr int kPixelLimit = 1 << 30;

// Truncates toward zero and keeps the value inside +-2^30, so far-away
// points stay far away without overflow; NaN gives 0.
inline int TruncPixel(double v) {
  if (v != v) return 0;
  if (v >= kPixelLimit) return kPixelLimit;
  if (v <= -kPixelLimit) return -kPixelLimit;
  return static_cast<int>(v);
}

// Fits the ViewWindow into the DrawingArea with zoom and scroll positions;
// runs once per drawing pass. Screens of at most 350 lines scale widths by
// the vertical factor.
void ComputeView();
// The same for a screen whose last line is maxY (what getmaxy reports).
void ComputeViewFor(int maxY);

// Drawing point to viewport pixel: truncation toward zero.
inline Pixel ToPixel(double x, double y) {
  return {TruncPixel((x - xform.originX) * xform.kx),
          TruncPixel((xform.originY - y) * xform.ky)};
}

// Absolute screen pixel to drawing point.
DrawingPoint FromPixel(int sx, int sy);

}  // namespace pv
