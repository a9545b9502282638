#include "input/view_transform.h"

#include <cmath>
#include <limits>

#include "platform/graph.h"

namespace pv {

namespace {

// A window edge difference. Mended: a window of zero width or height (a
// degenerate or cut header) is fitted as if it were one drawing unit, so the
// fit stays finite instead of dividing by zero.
double FitSpan(int64_t span) { return span == 0 ? 1.0 : static_cast<double>(span); }

}  // namespace

void ComputeView() { ComputeViewFor(bgi::getmaxy()); }

void ComputeViewFor(int maxY) {
  ViewState& v = view;

  if (!v.keepView) {
    const int64_t w = int64_t{v.plotRight} - v.plotLeft;
    const int64_t h = int64_t{v.plotTop} - v.plotBottom;
    const double c = (v.zoom - 1) / 2;
    v.viewLeft = TruncUnits(v.plotLeft + w * c);
    v.viewRight = TruncUnits(v.plotRight - w * c);
    v.viewBottom = TruncUnits(v.plotBottom + h * c);
    v.viewTop = TruncUnits(v.plotTop - h * c);
  }

  if (v.recomputeScale) {
    // Without a usable aspect ratio, treat the pixels as square.
    const bool aspectOk = v.aspectX != 0 && v.aspectY != 0;
    const double ax = aspectOk ? v.aspectX : 1.0;
    const double ay = aspectOk ? v.aspectY : 1.0;
    const double fitX =
        v.areaWidth / FitSpan(int64_t{v.viewRight} - v.viewLeft);
    // The area's height in horizontal pixel widths, rounded ties to even.
    const int64_t heightProduct = int64_t{v.areaHeight} * static_cast<int64_t>(ay);
    const double heightInWidths = std::nearbyint(heightProduct / ax);
    const double fitY =
        heightInWidths / FitSpan(int64_t{v.viewTop} - v.viewBottom);
    const double k = fitY < fitX ? fitY : fitX;
    v.baseKx = k;
    v.baseKy = k * ax / ay;
    v.baseKw = maxY <= 349 ? v.baseKy : v.baseKx;
  }

  const int64_t hx = (int64_t{v.viewRight} - v.viewLeft) / 2;
  const int64_t hy = (int64_t{v.viewTop} - v.viewBottom) / 2;
  const int64_t panMinX = v.viewLeft - hx, panMaxX = v.viewLeft + hx;
  const int64_t panMinY = v.viewTop - hy, panMaxY = v.viewTop + hy;

  xform.kx = v.baseKx * v.zoom;
  xform.ky = v.baseKy * v.zoom;
  xform.kw = v.baseKw * v.zoom;
  // Kept: only the left edges are compared, so a window moved only
  // vertically still counts as the whole plot, and a band that starts at
  // the plot's left edge takes the zoom itself as its factor.
  if (v.viewLeft != v.plotLeft && v.selectionZoom != 0 &&
      std::isfinite(v.selectionZoom)) {
    xform.kx /= v.selectionZoom;
    xform.ky /= v.selectionZoom;
    xform.kw /= v.selectionZoom;
  }
  // A zoom that is no number at all shows the window as fitted.
  if (!std::isfinite(xform.kx) || !std::isfinite(xform.ky) ||
      !std::isfinite(xform.kw)) {
    xform.kx = v.baseKx;
    xform.ky = v.baseKy;
    xform.kw = v.baseKw;
  }

  xform.originX = TruncUnits(v.hScroll * static_cast<double>(panMaxX - panMinX) +
                             static_cast<double>(panMinX));
  xform.originY = TruncUnits(v.vScroll * static_cast<double>(panMinY - panMaxY) +
                             static_cast<double>(panMaxY));
}

DrawingPoint FromPixel(int sx, int sy) {
  const double dx = static_cast<double>(sx) - view.areaLeft;
  const double dy = static_cast<double>(sy) - view.areaTop;
  // A zero factor (an area with no width) leaves the origin.
  return {xform.kx != 0 ? xform.originX + dx / xform.kx : xform.originX,
          xform.ky != 0 ? xform.originY - dy / xform.ky : xform.originY};
}

}  // namespace pv
