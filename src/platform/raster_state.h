// Internal state and pixel primitives shared by the graphics operations
// (graph.cpp, raster_*.cpp, small_font.cpp). Not for use outside
// src/platform.
#pragma once

#include <cstdint>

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

State& St();
Screen& Scr();

// Screen x/y of a viewport-relative coordinate.
inline int64_t ToScreenX(int x) { return St().vpLeft + x; }
inline int64_t ToScreenY(int y) { return St().vpTop + y; }

inline void Touch() { ++St().version; }

// The 16-bit pattern of the current line style.
uint16_t LinePattern();

// One pixel, already known to lie inside the clip rectangle.
inline void Plot(int64_t x, int64_t y, uint8_t c, int mode) {
  Screen& s = Scr();
  uint8_t& p = s.pixels[y * s.width + x];
  p = mode == XOR_PUT ? static_cast<uint8_t>(p ^ c) : c;
  ++St().work;
}

// Horizontal run x0..x1 of row y, cut to the clip rectangle. With a pattern
// other than 0xFFFF, pixel x is drawn when bit 15 - ((x - phase) & 15) is set.
void Span(int64_t y, int64_t x0, int64_t x1, uint8_t c, int mode,
          uint16_t pattern = 0xFFFF, int64_t phase = 0);

// Pixels of the line from (x1, y1) to (x2, y2) in screen coordinates that
// lie inside the clip rectangle: exactly those the unclipped line has
// there. Pattern bit i & 15 (from the top) decides pixel i of the line.
// With skipLast the final pixel is left out (joined polylines).
void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c, int mode,
          uint16_t pattern, bool skipLast = false);

// A line in the current thickness (three parallel lines when thick).
void StyledLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c,
                int mode, bool skipLast = false);

}  // namespace bgi::raster
