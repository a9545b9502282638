#include "interact/rubber_band.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "input/view_state.h"
#include "input/view_transform.h"
#include "interact/commands.h"
#include "interact/navigation.h"
#include "interact/pointer_poll.h"
#include "interact/scroll_bars.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/palette.h"

namespace pv {

namespace {

constexpr int kCrossHalf = 10;   // keyboard crosshair
constexpr int kBandCross = 5;    // mark at the band's moving corner
constexpr int kMinBand = 5;      // a band must be wider and taller than this

// Through FromPixel, which divides by no zero factor.
double ScreenToDrawingX(int x) { return FromPixel(x, view.areaTop).x; }
double ScreenToDrawingY(int y) { return FromPixel(view.areaLeft, y).y; }

// Whole number, right-aligned in at least 6 characters.
std::string Number(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%6.0f", std::round(v) + 0.0);  // no "-0"
  return buf;
}

struct Window {
  int32_t left, right, bottom, top;
};

// The ViewWindow spanned by the pointer (cx, cy) and the anchor (ax, ay),
// whichever corner is which.
Window BandWindow(int cx, int cy, int ax, int ay) {
  const int xl = cx <= ax ? cx : ax, xr = cx <= ax ? ax : cx;
  const int yb = cy >= ay ? cy : ay, yt = cy >= ay ? ay : cy;
  return {TruncUnits(ScreenToDrawingX(xl)), TruncUnits(ScreenToDrawingX(xr)),
          TruncUnits(ScreenToDrawingY(yb)), TruncUnits(ScreenToDrawingY(yt))};
}

// Far enough inside the 32-bit range that later pans and fits stay exact.
constexpr double kFarthestUnit = 1 << 30;

void BandPen() {
  bgi::setcolor(bgi::WHITE);
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
}

}  // namespace

std::string ReadoutText(int x, int y) {
  const double xa = ScreenToDrawingX(x), ya = ScreenToDrawingY(y);
  return "Xa:" + Number(xa) + " Ya:" + Number(ya) + "    " + " X:" +
         Number(xa - view.plotLeft) + " Y:" + Number(ya - view.plotBottom);
}

void UpdatePointer(int x, int y) {
  const int h = ControlHeight();
  const int colour = bgi::getcolor();
  if (!view.mousePresent) {
    bgi::setcolor(bgi::WHITE);
    bgi::setwritemode(bgi::XOR_PUT);
    bgi::line(x - kCrossHalf, y, x + kCrossHalf, y);
    bgi::line(x, y - kCrossHalf, x, y + kCrossHalf);
    bgi::setwritemode(bgi::COPY_PUT);
  } else if (view.warpMouse) {
    MoveMouse(x, y);
    view.warpMouse = false;
    // So that the next poll does not report the warp as a motion.
    view.lastMouseX = static_cast<int16_t>(x);
    view.lastMouseY = static_cast<int16_t>(y);
  }
  const std::string text = ReadoutText(x, y);
  const int len = static_cast<int>(text.size());
  const int left = view.areaLeft + 4;
  bgi::setfillstyle(bgi::SOLID_FILL, kFace);
  bgi::bar(left, view.areaTop - h + 2, left + 9 * len, view.areaTop - 2);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(kInk);
  bgi::outtextxy(left, view.areaTop - h + 1, text.c_str());
  bgi::setcolor(colour);
}

void DrawBand(int x1, int y1, int x2, int y2) {
  bgi::rectangle(x1, y1, x2, y2);
  bgi::line(x1 - kBandCross, y1, x1 + kBandCross, y1);
  bgi::line(x1, y1 - kBandCross, x1, y1 + kBandCross);
}

void RubberBand() {
  const int ax = view.cursorX, ay = view.cursorY;
  int cx = ax, cy = ay;  // the corner where the band was last drawn
  bool done = false;
  const int colour = bgi::getcolor();
  BandPen();
  DrawBand(ax, ay, ax, ay);
  if (view.mousePresent) HideMouse();

  while (!done) {
    CommandCode code = cmd::None;
    if (PollPointer(code)) {
      // A pressed control or a drag draws in its own colour and mode.
      BandPen();
      if (code != cmd::Enter && code != cmd::Esc) {
        DrawBand(cx, cy, ax, ay);
        cx = view.cursorX;
        cy = view.cursorY;
        DrawBand(cx, cy, ax, ay);
      }
    } else if (dos::KeyPressed()) {
      code = ReadCommand();
    }

    switch (code) {
      case cmd::Right:
      case cmd::Left:
      case cmd::Up:
      case cmd::Down: {
        DrawBand(cx, cy, ax, ay);
        const int step = view.cursorStep;
        int x = view.cursorX, y = view.cursorY;
        if (code == cmd::Right && (x += step) > view.areaRight) x = view.areaRight;
        if (code == cmd::Left && (x -= step) < view.areaLeft) x = view.areaLeft;
        if (code == cmd::Up && (y -= step) < view.areaTop) y = view.areaTop;
        if (code == cmd::Down && (y += step) > view.areaBottom) y = view.areaBottom;
        view.cursorX = static_cast<int16_t>(x);
        view.cursorY = static_cast<int16_t>(y);
        cx = x;
        cy = y;
        DrawBand(cx, cy, ax, ay);
        break;
      }
      case cmd::Enter: {
        const Window win = BandWindow(view.cursorX, view.cursorY, ax, ay);
        // A band of a few pixels is no selection. Mended: neither is one
        // narrower than a drawing unit, which gave a window of no width;
        // no selection.
        if (std::abs(view.cursorX - ax) > kMinBand &&
            std::abs(view.cursorY - ay) > kMinBand && win.left != win.right &&
            win.bottom != win.top) {
          view.viewLeft = win.left;
          view.viewRight = win.right;
          view.viewBottom = win.bottom;
          view.viewTop = win.top;
        } else {
          DrawBand(cx, cy, ax, ay);
          view.redrawRequested = false;
          UpdatePointer(view.cursorX, view.cursorY);
        }
        done = true;
        break;
      }
      case cmd::Esc:
        done = true;
        DrawBand(cx, cy, ax, ay);
        view.redrawRequested = false;
        bgi::setwritemode(bgi::COPY_PUT);
        UpdatePointer(view.cursorX, view.cursorY);
        break;
      default:
        if (ChangeStep(code)) BandPen();  // the field is drawn in its own colour
        break;
    }
  }

  if (view.mousePresent) ShowMouse();
  bgi::setcolor(colour);
  bgi::setwritemode(bgi::COPY_PUT);
}

bool WheelBand(int notches) {
  if (!(xform.kx > 0) || !(xform.ky > 0) || view.areaWidth <= 0 || view.areaHeight <= 0)
    return false;
  // The window shown now, and the point under the pointer in it.
  const double left = xform.originX, top = xform.originY;
  const double right = left + view.areaWidth / xform.kx;
  const double bottom = top - view.areaHeight / xform.ky;
  const double px = ScreenToDrawingX(view.cursorX), py = ScreenToDrawingY(view.cursorY);
  const double s = std::pow(kWheelStep, -notches);
  double l = px - (px - left) * s, r = px + (right - px) * s;
  double t = py + (top - py) * s, b = py - (py - bottom) * s;
  // The scroll positions move the origin away from the window's corner by
  // as much again; shift the window against them so the point stays put.
  const double w = r - l, h = t - b;
  l -= (view.hScroll - 0.5) * w;
  r -= (view.hScroll - 0.5) * w;
  t -= (0.5 - view.vScroll) * h;
  b -= (0.5 - view.vScroll) * h;
  for (double v : {l, r, t, b})
    if (!(std::abs(v) < kFarthestUnit)) return false;
  Window win{TruncUnits(l), TruncUnits(r), TruncUnits(b), TruncUnits(t)};
  // As for a band: narrower than a drawing unit is no selection.
  if (win.left >= win.right || win.bottom >= win.top) return false;
  // Kept: a window whose left edge is the plot's takes the zoom itself as
  // its factor (not zoom / selectionZoom); keep the wheel's band off it.
  if (win.left == view.plotLeft) ++win.left;
  if (win.left >= win.right) return false;
  view.viewLeft = win.left;
  view.viewRight = win.right;
  view.viewBottom = win.bottom;
  view.viewTop = win.top;
  return true;
}

}  // namespace pv
