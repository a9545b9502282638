// The graphics operations over the indexed framebuffer: start-up, state,
// viewport, palette, pixels, lines, rectangles, bars and images. Filled
// polygons, circles and text live in raster_fill.cpp, raster_circle.cpp and
// small_font.cpp.
#include "platform/graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/raster_state.h"

namespace bgi {

const char EGAVGA_driver[] = "EGAVGA";
const char small_font[] = "LITT";

namespace raster {

namespace {

// Indexed by pixel value; each entry is a six-bit colour as egacolorrgb reads it. Entry 6 holds
// 20, not 6: 20 comes out as 0xAA5500, a brown, where 6 would give the dark yellow 0xAAAA00.
constexpr uint8_t kDefaultPalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                         56, 57, 58, 59, 60, 61, 62, 63};

// Gives g_screen its palette at program start, so palette reads are meaningful before the first
// initgraph.
Screen MakeScreen() {
  Screen s;
  std::memcpy(s.palette, kDefaultPalette, sizeof s.palette);
  return s;
}

}  // namespace

Screen g_screen = MakeScreen();
// Each thread has its own clip, colours and work count, while g_screen is one for all threads. A
// setting made on one thread is not seen by another unless it is copied over.
thread_local constinit State g_state;

// Does no clipping: the caller must keep y and a..b on the screen. An empty run (a > b) draws
// nothing.
void PatternSpan(int64_t y, int64_t a, int64_t b, uint8_t c, int mode, uint16_t pattern,
                 int64_t phase) {
  uint8_t* row = g_screen.pixels + y * g_screen.width;
  for (int64_t x = a; x <= b; ++x) {
    // The pattern is read from its top bit, which falls on x == phase. With 0xF000 and phase 10,
    // columns 10 to 13 are drawn, 14 to 25 are skipped, and 26 starts over.
    if (pattern != 0xFFFF && !((pattern >> (15 - ((x - phase) & 15))) & 1))
      continue;
    row[x] = mode == XOR_PUT ? static_cast<uint8_t>(row[x] ^ c) : c;
    ++g_state.work;
  }
}

namespace {

// The stepping part of a line, entered at pixel index i0 of the line.
struct LineWalk {
  uint8_t* p;
  int64_t du, dv;  // pointer steps along the major and the minor axis
  // rem is (2 i m + n) mod 2n for the current pixel i and stays below twoN; it decides when the
  // minor axis steps.
  int64_t rem, twoN, twoM;
  // i0 is counted from the unclipped start, so the dash pattern does not shift when the clip
  // rectangle cuts the line's beginning.
  int64_t i0, count;
  uint8_t c;
  uint16_t pattern;
};

// Mode and pattern are template arguments so that the pixel loop does not test them. ClippedLine
// picks one of the four forms.
template <bool kXor, bool kPattern>
void Walk(LineWalk w) {
  uint8_t* p = w.p;
  int64_t rem = w.rem;
  for (int64_t k = 0;;) {
    if (!kPattern || ((w.pattern >> (15 - ((w.i0 + k) & 15))) & 1))
      *p = kXor ? static_cast<uint8_t>(*p ^ w.c) : w.c;
    // The test comes after the first pixel, so count must be at least 1. Leaving before the step
    // keeps p from moving past the last pixel, and lets a one-point line (twoN = 0) end before the
    // remainder is compared.
    if (++k == w.count) break;
    p += w.du;
    rem += w.twoM;
    // One subtraction is enough: m <= n, so adding twoM can pass twoN only once.
    if (rem >= w.twoN) {
      rem -= w.twoN;
      p += w.dv;
    }
  }
}

}  // namespace

// Draws exactly those pixels of the unclipped line that fall inside the clip rectangle. It does
// not move the end points, which would change the rounding; it solves for the range lo..hi of
// pixel indices that are visible and enters the walk at lo with the right remainder.
void ClippedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c, int mode,
                 uint16_t pattern, bool skipLast) {
  const Rect& r = g_state.clip;
  const int64_t xlo = std::min(x1, x2), xhi = std::max(x1, x2);
  const int64_t ylo = std::min(y1, y2), yhi = std::max(y1, y2);
  // Every pixel lies in the box of the end points: when that misses the
  // clip rectangle (as most lines of a zoomed plot do), nothing is drawn.
  if (xhi < r.x0 || xlo > r.x1 || yhi < r.y0 || ylo > r.y1 || r.Empty()) return;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  // Walk along the major axis u; the minor axis v follows the rounded
  // ideal line: v(i) = v0 + sv * floor((2 i m + n) / 2n).
  const bool xMajor = adx >= ady;
  const int64_t u0 = xMajor ? x1 : y1, v0 = xMajor ? y1 : x1;
  const int64_t su = (xMajor ? dx : dy) < 0 ? -1 : 1;
  // q counts minor steps away from the start, and a tie rounds away from it, so direction matters:
  // (0,0)-(2,1) has its middle pixel at y = 1, the reverse line at y = 0.
  const int64_t sv = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t n = xMajor ? adx : ady, m = xMajor ? ady : adx;
  const int64_t uMin = xMajor ? r.x0 : r.y0, uMax = xMajor ? r.x1 : r.y1;
  const int64_t vMin = xMajor ? r.y0 : r.x0, vMax = xMajor ? r.y1 : r.x1;

  // i runs from 0 to n, both ends included. With skipLast a line of one point has hi = -1 and
  // draws nothing.
  int64_t lo = 0, hi = skipLast ? n - 1 : n;
  if (su > 0) {
    lo = std::max(lo, uMin - u0);
    hi = std::min(hi, uMax - u0);
  } else {
    lo = std::max(lo, u0 - uMax);
    hi = std::min(hi, u0 - uMin);
  }
  if (lo > hi) return;
  // The visible range of q, measured from the start in the direction of travel; qlo is zero or
  // negative when the line starts at or past the near edge.
  const int64_t qlo = sv > 0 ? vMin - v0 : v0 - vMax;
  const int64_t qhi = sv > 0 ? vMax - v0 : v0 - vMin;
  // Beyond this test qhi >= 0, so the numerators for the last index below are at least n - 1.
  // Integer division truncates toward zero and equals floor only for such non-negative values.
  if (qhi < 0) return;
  // The minor axis runs over q = 0..m; clip it only when that leaves the
  // rectangle.
  const bool minorInside = qlo <= 0 && m <= qhi;
  if (m == 0) {
    if (qlo > 0) return;
  } else if (!minorInside) {
    // Small lines clip in 64 bits; far-flung ones need 128.
    constexpr int64_t kSmall = int64_t(1) << 29;
    // With these bounds the products stay near 2^59 at most. qlo needs no upper test of its own,
    // as it never exceeds qhi in a clip rectangle that is not empty.
    const bool small = n < kSmall && qhi < kSmall && qlo > -kSmall;
    if (small) {
      if (qlo > 0) {  // first i with q(i) >= qlo
        // q(i) >= qlo means 2 i m >= 2 n qlo - n, so this is that quotient rounded up. For n = 5,
        // m = 2 the steps q are 0 0 1 1 2 2; qlo = 1 gives (10 - 5 + 4 - 1) / 4 = 2, the first
        // index with q = 1.
        const int64_t first = (2 * n * qlo - n + 2 * m - 1) / (2 * m);
        if (first > hi) return;
        lo = std::max(lo, first);
      }
      // last i with q(i) <= qhi
      hi = std::min(hi, (2 * n * (qhi + 1) - n - 1) / (2 * m));
    } else {
      using W = __int128;
      if (qlo > 0) {
        const W num = W(2) * n * qlo - n, den = W(2) * m;
        const W first = (num + den - 1) / den;
        // Compared while still 128 bits wide; after it first is at most hi, so the cast below
        // cannot lose bits.
        if (first > hi) return;
        lo = std::max<int64_t>(lo, static_cast<int64_t>(first));
      }
      const W num = W(2) * n * (W(qhi) + 1) - n - 1, den = W(2) * m;
      const W last = num / den;
      if (last < lo) return;
      hi = std::min<int64_t>(hi, static_cast<int64_t>(last));
    }
  }
  if (lo > hi) return;

  // Entry point: q(lo) and the remainder of its division.
  int64_t q = 0, rem = n;
  if (lo > 0) {
    // Formed in 128 bits because lo * m can outgrow 64; only the division is done in 64 bits when
    // the value fits. For n = 5, m = 2, lo = 2 the numerator is 13, so q = 1 and rem = 3, and the
    // walk next steps the minor axis at i = 4.
    const __int128 num = __int128(2) * lo * m + n;
    if (num < (__int128(1) << 62)) {
      q = static_cast<int64_t>(num) / (2 * n);
      rem = static_cast<int64_t>(num) - q * 2 * n;
    } else {
      q = static_cast<int64_t>(num / (2 * n));
      rem = static_cast<int64_t>(num - __int128(q) * (2 * n));
    }
  }
  const int64_t w = g_screen.width;
  const int64_t u = u0 + su * lo, v = v0 + sv * q;
  // Computed only after clipping, so it points into the framebuffer as long as the clip rectangle
  // lies on the screen, which setviewport sees to.
  uint8_t* p = g_screen.pixels + (xMajor ? v * w + u : u * w + v);
  const int64_t du = xMajor ? su : su * w, dv = xMajor ? sv * w : sv;
  const LineWalk walk{p, du, dv, rem, 2 * n, 2 * m, lo, hi - lo + 1, c, pattern};
  if (mode == XOR_PUT) {
    if (pattern == 0xFFFF) Walk<true, false>(walk);
    else Walk<true, true>(walk);
  } else {
    if (pattern == 0xFFFF) Walk<false, false>(walk);
    else Walk<false, true>(walk);
  }
  // Gaps of a dashed line are counted too, unlike in PatternSpan, which counts written pixels
  // only.
  g_state.work += static_cast<uint64_t>(hi - lo + 1);
}

// Draws the two neighbours of a line, not the line itself. They are shifted across the major axis,
// chosen by the same test as in ClippedLine, diagonals included. With one pixel per major step the
// three strokes share none, so XOR does not cancel between them.
void ThickSides(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c, int mode,
                uint16_t pattern, bool skipLast) {
  if (std::llabs(x2 - x1) >= std::llabs(y2 - y1)) {
    Line(x1, y1 - 1, x2, y2 - 1, c, mode, pattern, skipLast);
    Line(x1, y1 + 1, x2, y2 + 1, c, mode, pattern, skipLast);
  } else {
    Line(x1 - 1, y1, x2 - 1, y2, c, mode, pattern, skipLast);
    Line(x1 + 1, y1, x2 + 1, y2, c, mode, pattern, skipLast);
  }
}

}  // namespace raster

using namespace raster;

namespace {

// Only the low four bits reach the screen: colour 17 draws as 1.
uint8_t Ink(int colour) { return static_cast<uint8_t>(colour & 15); }

// Reads the screen size, so width and height must be set before the call. The adapter choice,
// pending failure, version and work count are left alone.
void ResetDrawingState() {
  State& s = St();
  s.vpLeft = 0;
  s.vpTop = 0;
  s.vpRight = Scr().width - 1;
  s.vpBottom = Scr().height - 1;
  s.vpClip = true;
  s.clip = Rect{0, 0, s.vpRight, s.vpBottom};
  s.colour = WHITE;
  s.bkColour = BLACK;
  s.fillPattern = SOLID_FILL;
  s.fillColour = WHITE;
  s.lineStyle = SOLID_LINE;
  s.userPattern = 0xFFFF;
  s.thickness = NORM_WIDTH;
  s.writeMode = COPY_PUT;
  s.textFont = SMALL_FONT;
  s.textDir = HORIZ_DIR;
  s.textSize = 4;
  s.textHoriz = LEFT_TEXT;
  s.textVert = TOP_TEXT;
  s.cpX = 0;
  s.cpY = 0;
}

void SetDefaultPalette() {
  std::memcpy(Scr().palette, kDefaultPalette, sizeof kDefaultPalette);
}

// Screen rectangle between two viewport corners given in any order.
inline Rect ScreenCorners(int x1, int y1, int x2, int y2) {
  const int64_t ax = ToScreenX(x1), ay = ToScreenY(y1);
  const int64_t bx = ToScreenX(x2), by = ToScreenY(y2);
  return Rect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx),
              std::max(ay, by)};
}

// The code goes both to graphresult and into the caller's driver variable. A caller that tries
// again must set that variable anew, or the error code is taken for a driver number.
void FailInit(int code, int* graphdriver) {
  St().result = code;
  if (graphdriver) *graphdriver = code;
}

// Image blocks: width and height as two little-endian 16-bit words, then
// one palette index per pixel, row by row.
constexpr int64_t kMaxImageSide = 4096;
constexpr unsigned kImageHeader = 4;

// Corners may come in any order and both belong to the image: 10 and 12 give a width of 3. The
// differences are taken in 64 bits so that extreme int values cannot overflow. False means a side
// is over the limit.
bool ImageExtent(int left, int top, int right, int bottom, int64_t& x,
                 int64_t& y, int64_t& w, int64_t& h) {
  x = std::min<int64_t>(left, right);
  y = std::min<int64_t>(top, bottom);
  w = std::llabs(int64_t(right) - left) + 1;
  h = std::llabs(int64_t(bottom) - top) + 1;
  return w <= kMaxImageSide && h <= kMaxImageSide;
}

}  // namespace

int registerbgidriver(const void*) { return 0; }
int registerbgifont(const void*) { return 0; }

// The request is checked before the running display is closed, so an invalid driver or mode leaves
// the current screen up.
void initgraph(int* graphdriver, int* graphmode, const char*) {
  State& s = St();
  if (s.pendingFail != grOk) {
    const int code = s.pendingFail;
    // Cleared before reporting, so a failure set by failnextinit hits one call only.
    s.pendingFail = grOk;
    FailInit(code, graphdriver);
    return;
  }
  const int driver = graphdriver ? *graphdriver : DETECT;
  // The adapter set by selectadapter counts only for DETECT or a null driver; an explicit EGA or
  // VGA overrides it for this call without changing it.
  bool ega = s.ega;
  if (driver == VGA || driver == EGA) {
    ega = driver == EGA;
    const int mode = graphmode ? *graphmode : (ega ? EGAHI : VGAHI);
    if (mode != (ega ? EGAHI : VGAHI)) {
      FailInit(grInvalidMode, graphdriver);
      return;
    }
  } else if (driver != DETECT) {
    FailInit(grInvalidDriver, graphdriver);
    return;
  }
  if (s.active) {
    display::Close();
    // Cleared at once, so that graphicsactive is false if the opening below fails.
    s.active = false;
  }
  Screen& scr = Scr();
  scr.width = 640;
  scr.height = ega ? 350 : 480;
  Touch();
  if (!display::Open(scr.width, scr.height)) {
    FailInit(grNotDetected, graphdriver);
    return;
  }
  std::memset(scr.pixels, 0, sizeof scr.pixels);
  SetDefaultPalette();
  ResetDrawingState();
  s.active = true;
  s.result = grOk;
  // Tells a caller that asked for DETECT which driver and mode it got.
  if (graphdriver) *graphdriver = ega ? EGA : VGA;
  if (graphmode) *graphmode = ega ? EGAHI : VGAHI;
}

// Reading the result clears it: a second call returns grOk, so the caller must keep the value.
int graphresult() {
  const int r = St().result;
  St().result = grOk;
  return r;
}

const char* grapherrormsg(int errorcode) {
  switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidDeviceNum: return "Invalid device number";
    case grInvalidVersion: return "Invalid version number";
    default: return "Graphics error";
  }
}

// A second call does nothing. Pixels and drawing state survive, and getpixel can still read the
// last picture.
void closegraph() {
  State& s = St();
  if (!s.active) return;
  display::Close();
  s.active = false;
  Touch();
}

bool graphicsactive() { return St().active; }

int getmaxx() { return Scr().width - 1; }
int getmaxy() { return Scr().height - 1; }

void getaspectratio(int* xasp, int* yasp) {
  // Judged by the screen height, not by the selected adapter, since initgraph may have been given
  // an explicit driver.
  const bool ega = Scr().height == 350;
  if (xasp) *xasp = ega ? 7750 : 10000;
  if (yasp) *yasp = 10000;
}

// Corners are stored as given, even off the screen or inverted; only the clip rectangle is cut.
// Left -10 and right 99 clip to columns 0 to 99, while vpLeft stays -10.
void setviewport(int left, int top, int right, int bottom, bool clip) {
  State& s = St();
  s.vpLeft = left;
  s.vpTop = top;
  s.vpRight = right;
  s.vpBottom = bottom;
  s.vpClip = clip;
  // The clip rectangle must never reach past the screen, even for a viewport without clipping:
  // lines, bars, pixels and images write straight to the framebuffer on the strength of it.
  const int64_t mx = Scr().width - 1, my = Scr().height - 1;
  if (clip) {
    // An inverted viewport clips everything away.
    s.clip = Rect{std::max<int64_t>(left, 0), std::max<int64_t>(top, 0),
                  std::min<int64_t>(right, mx), std::min<int64_t>(bottom, my)};
  } else {
    s.clip = Rect{0, 0, mx, my};
  }
  s.cpX = 0;
  s.cpY = 0;
}

void clearviewport() {
  State& s = St();
  Touch();
  // Without viewport clipping s.clip is the whole screen, so it is narrowed to the viewport for
  // the clearing and put back afterwards.
  const Rect saved = s.clip;
  const int64_t mx = Scr().width - 1, my = Scr().height - 1;
  s.clip = Rect{std::max<int64_t>(s.vpLeft, 0), std::max<int64_t>(s.vpTop, 0),
                std::min(s.vpRight, mx), std::min(s.vpBottom, my)};
  for (int64_t y = s.clip.y0; y <= s.clip.y1; ++y)
    Span(y, s.clip.x0, s.clip.x1, Ink(s.bkColour), COPY_PUT);
  s.clip = saved;
  s.cpX = 0;
  s.cpY = 0;
}

void setbkcolor(int colour) { St().bkColour = colour & 15; }
int getbkcolor() { return St().bkColour; }

// Pixels hold palette indices, so a change recolours what is already drawn. A rejected call leaves
// the palette as it was and is reported through graphresult.
void setpalette(int entry, int value) {
  if (entry < 0 || entry > 15 || value < 0 || value > 63) {
    St().result = grError;
    return;
  }
  Scr().palette[entry] = static_cast<uint8_t>(value);
  Touch();
}

int getpalettevalue(int entry) {
  // No error is recorded, and 0 is also a valid palette value.
  if (entry < 0 || entry > 15) return 0;
  return Scr().palette[entry];
}

// The start-up palette, not the current one. It is built on the first call and shared by all
// callers, who must not free it.
const palettetype* getdefaultpalette() {
  static const palettetype palette = [] {
    palettetype p{16, {}};
    for (int i = 0; i < 16; ++i) p.colors[i] = static_cast<signed char>(kDefaultPalette[i]);
    return p;
  }();
  return &palette;
}

// Kept whole and cut to four bits by Ink when drawing, so getcolor returns what was set;
// setbkcolor cuts on storing.
void setcolor(int colour) { St().colour = colour; }
int getcolor() { return St().colour; }

void setfillstyle(int pattern, int colour) {
  if (pattern < 0 || pattern > 12) {
    St().result = grError;
    return;
  }
  St().fillPattern = pattern;
  St().fillColour = colour;
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  // Everything is checked before anything is stored, so a rejected call keeps the old style,
  // pattern and thickness together.
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE ||
      (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    St().result = grError;
    return;
  }
  St().lineStyle = linestyle;
  St().userPattern = upattern & 0xFFFF;
  St().thickness = thickness;
}

// Lines know two modes only; OR_PUT, for one, becomes COPY_PUT here, though putimage honours it.
void setwritemode(int mode) { St().writeMode = mode == XOR_PUT ? XOR_PUT : COPY_PUT; }

void putpixel(int x, int y, int colour) {
  Touch();
  const int64_t sx = ToScreenX(x), sy = ToScreenY(y);
  const Rect& r = St().clip;
  if (sx < r.x0 || sx > r.x1 || sy < r.y0 || sy > r.y1) return;
  // Always copies: setwritemode has no effect on single pixels.
  Plot(sx, sy, Ink(colour), COPY_PUT);
}

int getpixel(int x, int y) {
  const int64_t sx = ToScreenX(x), sy = ToScreenY(y);
  const Screen& s = Scr();
  // Bounded by the screen, not the clip rectangle, so pixels outside the viewport can be read. Off
  // the screen the answer is 0, the same as for a pixel of index 0.
  if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return 0;
  return s.pixels[sy * s.width + sx];
}

void line(int x1, int y1, int x2, int y2) {
  Touch();
  StyledLine(ToScreenX(x1), ToScreenY(y1), ToScreenX(x2), ToScreenY(y2),
             Ink(St().colour), St().writeMode);
}

void rectangle(int left, int top, int right, int bottom) {
  Touch();
  const State& s = St();
  const auto [l, t, r, b] = ScreenCorners(left, top, right, bottom);
  const uint8_t c = Ink(s.colour);
  const int mode = s.writeMode;
  const uint16_t pat = LinePattern();
  // Row by row, so that every outline pixel is written exactly once (XOR
  // mode toggles it once); a thick outline is one pixel wider each side.
  const int64_t h = s.thickness == THICK_WIDTH ? 1 : 0;
  const int64_t y0 = std::max(t - h, s.clip.y0), y1 = std::min(b + h, s.clip.y1);
  for (int64_t y = y0; y <= y1; ++y) {
    const bool band = y <= t + h || y >= b - h;
    if (band) {
      // The pattern phase is the outline's left edge, so clipping does not shift the dashes.
      Span(y, l - h, r + h, c, mode, pat, l - h);
      continue;
    }
    // The sides take their pattern bit from the row.
    const int64_t i = y - (t - h);
    if (pat != 0xFFFF && !((pat >> (15 - (i & 15))) & 1)) continue;
    // When the two sides touch or overlap they go out as one run, or XOR would undo the shared
    // columns. A thick outline with l = 10 and r = 12 has sides 9..11 and 11..13, drawn once as
    // 9..13.
    if (r - h <= l + h + 1) {
      Span(y, l - h, r + h, c, mode);
    } else {
      Span(y, l - h, l + h, c, mode);
      Span(y, r - h, r + h, c, mode);
    }
  }
}

void bar(int x1, int y1, int x2, int y2) {
  Touch();
  const State& s = St();
  const auto [l, t, r, b] = ScreenCorners(x1, y1, x2, y2);
  // Cut to the clip rectangle once; then one run per row.
  const int64_t left = std::max(l, s.clip.x0), right = std::min(r, s.clip.x1);
  const int64_t top = std::max(t, s.clip.y0), last = std::min(b, s.clip.y1);
  // Must come before the fill: a negative run length would turn into a huge size for memset.
  if (left > right || top > last) return;
  // Of the fill patterns only EMPTY_FILL makes a difference here, by taking the background colour.
  // The write mode is not consulted.
  const uint8_t c =
      Ink(s.fillPattern == EMPTY_FILL ? s.bkColour : s.fillColour);
  const int64_t w = Scr().width, n = right - left + 1;
  uint8_t* row = Scr().pixels + top * w + left;
  for (int64_t y = top; y <= last; ++y, row += w) std::memset(row, c, static_cast<size_t>(n));
  g_state.work += static_cast<uint64_t>(n * (last - top + 1));
}

void drawpoly(int numpoints, const pointtype* points) {
  Touch();
  if (numpoints < 2 || !points) return;
  const State& s = St();
  const uint8_t c = Ink(s.colour);
  // Each joint is drawn once, so an XOR outline shows its vertices.
  const bool closed = points[0].x == points[numpoints - 1].x &&
                      points[0].y == points[numpoints - 1].y;
  for (int i = 0; i + 1 < numpoints; ++i) {
    // Inner segments leave their end to the next one. The last keeps its end only in an open
    // figure; in a closed one that point was already drawn as the first vertex.
    const bool lastSegment = i + 2 == numpoints;
    StyledLine(ToScreenX(points[i].x), ToScreenY(points[i].y),
               ToScreenX(points[i + 1].x), ToScreenY(points[i + 1].y), c,
               s.writeMode, !lastSegment || closed);
  }
}

// Bytes that getimage writes for the same corners: 0,0 to 9,4 takes 4 + 10 * 5 = 54. A result of 0
// means the area is too large, and getimage then writes nothing.
unsigned imagesize(int left, int top, int right, int bottom) {
  int64_t x, y, w, h;
  if (!ImageExtent(left, top, right, bottom, x, y, w, h)) return 0;
  return kImageHeader + static_cast<unsigned>(w * h);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  int64_t x, y, w, h;
  if (!bitmap || !ImageExtent(left, top, right, bottom, x, y, w, h)) return;
  uint8_t* out = static_cast<uint8_t*>(bitmap);
  out[0] = static_cast<uint8_t>(w & 0xFF);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h & 0xFF);
  out[3] = static_cast<uint8_t>(h >> 8);
  out += kImageHeader;
  const Screen& s = Scr();
  // The corner is relative to the viewport, but the copy is bounded by the screen, not by the clip
  // rectangle.
  const int64_t sx = ToScreenX(0) + x, sy = ToScreenY(0) + y;
  // Row by row: the part on the screen is copied, the rest reads 0.
  const int64_t i0 = std::clamp<int64_t>(-sx, 0, w);
  // Using i0 as the lower bound keeps i1 >= i0, so no length below is negative. With w = 20, sx =
  // -5 gives 5..20, sx = 630 gives 0..10, and sx = 700 gives the empty 0..0.
  const int64_t i1 = std::clamp<int64_t>(s.width - sx, i0, w);
  for (int64_t j = 0; j < h; ++j, out += w) {
    const int64_t row = sy + j;
    if (row < 0 || row >= s.height || i0 == i1) {
      std::memset(out, 0, static_cast<size_t>(w));
      continue;
    }
    std::memset(out, 0, static_cast<size_t>(i0));
    std::memcpy(out + i0, s.pixels + row * s.width + sx + i0, static_cast<size_t>(i1 - i0));
    std::memset(out + i1, 0, static_cast<size_t>(w - i1));
  }
}

// The block carries its own size and no length is passed, so the buffer must hold w * h bytes
// after the header, as getimage leaves it.
void putimage(int left, int top, const void* bitmap, int op) {
  Touch();
  if (!bitmap) return;
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  const int64_t w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return;
  in += kImageHeader;
  const Rect& r = St().clip;
  Screen& s = Scr();
  const int64_t x0 = ToScreenX(left), y0 = ToScreenY(top);
  // The visible part in image coordinates, both ends included. A range of rows that is empty needs
  // no test, since the loop then does not run.
  const int64_t j0 = std::max<int64_t>(0, r.y0 - y0);
  const int64_t j1 = std::min<int64_t>(h - 1, r.y1 - y0);
  const int64_t i0 = std::max<int64_t>(0, r.x0 - x0);
  const int64_t i1 = std::min<int64_t>(w - 1, r.x1 - x0);
  if (i0 > i1) return;
  // One loop per mode, so each row is a plain pass the compiler vectorizes.
  const auto rows = [&](auto combine) {
    for (int64_t j = j0; j <= j1; ++j) {
      uint8_t* row = s.pixels + (y0 + j) * s.width + x0;
      const uint8_t* src = in + j * w;
      for (int64_t i = i0; i <= i1; ++i) row[i] = combine(row[i], static_cast<uint8_t>(src[i] & 15));
      St().work += static_cast<uint64_t>(i1 - i0 + 1);
    }
  };
  switch (op) {
    // Putting the same image twice in this mode restores the four-bit pixels beneath it, as p ^ v
    // ^ v is p.
    case XOR_PUT: rows([](uint8_t p, uint8_t v) { return static_cast<uint8_t>((p ^ v) & 15); }); break;
    case OR_PUT: rows([](uint8_t p, uint8_t v) { return static_cast<uint8_t>((p | v) & 15); }); break;
    case AND_PUT: rows([](uint8_t p, uint8_t v) { return static_cast<uint8_t>(p & v); }); break;
    case NOT_PUT: rows([](uint8_t, uint8_t v) { return static_cast<uint8_t>(~v & 15); }); break;
    // COPY_PUT and any unknown operation simply overwrite.
    default: rows([](uint8_t, uint8_t v) { return v; }); break;
  }
}

const Screen& screen() { return Scr(); }
uint64_t screenversion() { return St().version; }

// Bits 2, 1 and 0 add 0xAA to red, green and blue, bits 5, 4 and 3 add 0x55. So 20 (bits 4 and 2)
// gives 0xAA5500, 56 gives 0x555555 and 63 gives 0xFFFFFF. Higher bits are ignored.
uint32_t egacolorrgb(int value) {
  const auto level = [value](int hi, int lo) {
    return ((value >> hi) & 1) * 0xAA + ((value >> lo) & 1) * 0x55;
  };
  return static_cast<uint32_t>(level(2, 5) << 16 | level(1, 4) << 8 |
                               level(0, 3));
}

// Takes effect at the next initgraph that detects its driver; the current screen keeps its size.
void selectadapter(bool ega) { St().ega = ega; }
// Passing grOk takes back a failure that has not struck yet.
void failnextinit(int code) { St().pendingFail = code; }

void resetgraph() {
  EndBandThreads();
  // The version is carried over the reset and raised, so that a reader comparing it with an
  // earlier value sees a change instead of a count that started again.
  const uint64_t version = St().version;
  St() = State{};
  St().version = version + 1;
  Screen& s = Scr();
  s.width = 640;
  s.height = 480;
  std::memset(s.pixels, 0, sizeof s.pixels);
  SetDefaultPalette();
}

// A running total for the calling thread. initgraph does not restart it, so the cost of one
// drawing is the difference of two readings.
uint64_t workcount() { return St().work; }

}  // namespace bgi
