// The mapping from drawing units to pixels of the DrawingArea viewport.
#pragma once

#include <cstdint>
#include <limits>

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

// A real truncated toward zero and kept within [lo, hi], NaN giving 0: a
// far-away value stays far away, and nothing wraps round to the other side.
template <class T = int32_t>
constexpr T TruncSaturated(double v, T lo = std::numeric_limits<T>::min(),
                           T hi = std::numeric_limits<T>::max()) {
  if (v != v) return 0;
  if (v >= static_cast<double>(hi)) return hi;
  if (v <= static_cast<double>(lo)) return lo;
  return static_cast<T>(v);
}

// Pixels are kept inside +-2^30, so that sums of a few of them fit.
inline constexpr int kPixelLimit = 1 << 30;
inline int TruncPixel(double v) { return TruncSaturated<int>(v, -kPixelLimit, kPixelLimit); }
// Drawing units of the ViewWindow: 32 bits.
inline int32_t TruncUnits(double v) { return TruncSaturated<int32_t>(v); }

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
