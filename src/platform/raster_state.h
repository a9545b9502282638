// Internal state and pixel primitives shared by the graphics operations
// (graph.cpp, raster_*.cpp, small_font.cpp). Not for use outside
// src/platform.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/graph.h"

namespace bgi::raster {

// Inclusive rectangle in screen coordinates; empty when x0 > x1 or y0 > y1.
struct Rect {
  int64_t x0, y0, x1, y1;
  bool Empty() const { return x0 > x1 || y0 > y1; }
};

struct State {
  bool active = false;
  int result = grOk;
  int pendingFail = grOk;
  bool ega = false;
  // Viewport as set (screen coordinates) and the rectangle drawing is
  // clipped to: the viewport (when clipping is on) cut to the screen.
  int64_t vpLeft = 0, vpTop = 0, vpRight = 639, vpBottom = 479;
  bool vpClip = true;
  Rect clip{0, 0, 639, 479};
  int colour = WHITE;
  int bkColour = BLACK;
  int fillPattern = SOLID_FILL;
  int fillColour = WHITE;
  int lineStyle = SOLID_LINE;
  unsigned userPattern = 0xFFFF;
  int thickness = NORM_WIDTH;
  int writeMode = COPY_PUT;
  int textFont = SMALL_FONT;
  int textDir = HORIZ_DIR;
  int textSize = 4;
  int textHoriz = LEFT_TEXT;
  int textVert = TOP_TEXT;
  int cpX = 0, cpY = 0;  // viewport-relative
  uint64_t version = 0;
  uint64_t work = 0;
};

// The one screen, and the drawing state of the calling thread, defined in
// graph.cpp: each thread that draws a band of a picture (drawbands) has a
// state of its own, the screen is shared. Reached through inline accessors,
// so that the pixel loops of every file keep them in registers instead of
// calling for them; constant-initialised, so a thread reaches its own
// without a call.
extern thread_local constinit State g_state;
extern Screen g_screen;
inline State& St() { return g_state; }
inline Screen& Scr() { return g_screen; }

// Screen x/y of a viewport-relative coordinate.
inline int64_t ToScreenX(int x) { return St().vpLeft + x; }
inline int64_t ToScreenY(int y) { return St().vpTop + y; }

inline void Touch() { ++St().version; }

// Ends the threads that wait for drawbands (bands.cpp) and forgets a fixed
// thread count; the next picture in bands starts them anew.
void EndBandThreads();

// The 16-bit pattern of the current line style (setlinestyle admits only
// the five styles).
inline uint16_t LinePattern() {
  static constexpr uint16_t kPatterns[USERBIT_LINE] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
  const unsigned style = static_cast<unsigned>(g_state.lineStyle);
  return style < USERBIT_LINE ? kPatterns[style] : static_cast<uint16_t>(g_state.userPattern);
}

// One pixel, already known to lie inside the clip rectangle.
inline void Plot(int64_t x, int64_t y, uint8_t c, int mode) {
  Screen& s = Scr();
  uint8_t& p = s.pixels[y * s.width + x];
  p = mode == XOR_PUT ? static_cast<uint8_t>(p ^ c) : c;
  ++St().work;
}

// Horizontal run x0..x1 of row y, cut to the clip rectangle. With a pattern
// other than 0xFFFF, pixel x is drawn when bit 15 - ((x - phase) & 15) is set.
void PatternSpan(int64_t y, int64_t a, int64_t b, uint8_t c, int mode, uint16_t pattern,
                 int64_t phase);
inline void Span(int64_t y, int64_t x0, int64_t x1, uint8_t c, int mode,
                 uint16_t pattern = 0xFFFF, int64_t phase = 0) {
  const Rect& r = g_state.clip;
  if (y < r.y0 || y > r.y1) return;
  if (x0 > x1) std::swap(x0, x1);
  const int64_t a = std::max(x0, r.x0), b = std::min(x1, r.x1);
  if (a > b) return;
  if (pattern != 0xFFFF || mode != COPY_PUT) {
    PatternSpan(y, a, b, c, mode, pattern, phase);
    return;
  }
  std::memset(g_screen.pixels + y * g_screen.width + a, c, static_cast<size_t>(b - a + 1));
  g_state.work += static_cast<uint64_t>(b - a + 1);
}

// Pixels of the line from (x1, y1) to (x2, y2) in screen coordinates that
// lie inside the clip rectangle: exactly those the unclipped line has
// there. Along the major axis one pixel per step i = 0..n, the minor axis
// at v0 + floor((2 i m + n) / 2n) steps. Pattern bit i & 15 (from the top)
// decides pixel i of the line. With skipLast the final pixel is left out
// (joined polylines).
void ClippedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c, int mode,
                 uint16_t pattern, bool skipLast);

inline void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c, int mode,
                 uint16_t pattern, bool skipLast = false) {
  // A solid line whose end points lie in the clip rectangle, as most lines
  // of a plot at fit do, is walked whole from its first pixel here; every
  // other one is cut to the rectangle first.
  const Rect& r = g_state.clip;
  const int64_t xlo = std::min(x1, x2), xhi = std::max(x1, x2);
  const int64_t ylo = std::min(y1, y2), yhi = std::max(y1, y2);
  if (pattern != 0xFFFF || mode != COPY_PUT || xlo < r.x0 || xhi > r.x1 || ylo < r.y0 ||
      yhi > r.y1) {
    ClippedLine(x1, y1, x2, y2, c, mode, pattern, skipLast);
    return;
  }
  const int64_t adx = xhi - xlo, ady = yhi - ylo;
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady, twoM = 2 * (xMajor ? ady : adx), twoN = 2 * n;
  const int64_t count = skipLast ? n : n + 1;
  if (count == 0) return;
  const int64_t w = g_screen.width;
  const int64_t sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  const int64_t du = xMajor ? sx : sy * w, dv = xMajor ? sy * w : sx;
  uint8_t* p = g_screen.pixels + y1 * w + x1;
  int64_t rem = n;
  for (int64_t k = 1;; ++k) {
    *p = c;
    if (k == count) break;
    p += du;
    rem += twoM;
    if (rem >= twoN) {
      rem -= twoN;
      p += dv;
    }
  }
  g_state.work += static_cast<uint64_t>(count);
}

// The two lines a thick line adds, one on each side across its major axis.
void ThickSides(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c, int mode,
                uint16_t pattern, bool skipLast);

// A line in the current thickness (three parallel lines when thick).
inline void StyledLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c, int mode,
                       bool skipLast = false) {
  const uint16_t pattern = LinePattern();
  Line(x1, y1, x2, y2, c, mode, pattern, skipLast);
  if (g_state.thickness == THICK_WIDTH) ThickSides(x1, y1, x2, y2, c, mode, pattern, skipLast);
}

}  // namespace bgi::raster
