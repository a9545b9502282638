// Plain reference rasterizers for the graphics operations, straight from
// the rules the platform layer draws by, without any of its shortcuts: no
// clipping arithmetic, no searches, no special cases for small or far-away
// shapes. The tests draw random shapes with the real operations and with
// these, side by side, and compare every pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "headless_run.h"
#include "platform/platform.h"

namespace rasterref {

using I128 = __int128;

// Inclusive rectangle of screen pixels.
struct Clip {
  int64_t x0, y0, x1, y1;
  bool Has(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

inline int64_t FloorDiv(I128 a, I128 b) {  // b > 0
  I128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<int64_t>(q);
}

inline int64_t CeilDiv(I128 a, I128 b) { return -FloorDiv(-a, b); }

// A copy of the framebuffer that the reference draws into.
struct Canvas {
  int width = 640, height = 480;
  std::vector<uint8_t> px;

  void Take() {
    const bgi::Screen& s = bgi::screen();
    width = s.width;
    height = s.height;
    px.assign(s.pixels, s.pixels + s.width * s.height);
  }
  void Put(int64_t x, int64_t y, uint8_t c, bool xorMode) {
    uint8_t& p = px[static_cast<std::size_t>(y * width + x)];
    p = xorMode ? static_cast<uint8_t>(p ^ c) : c;
  }
  // The first pixel where the real screen differs, as "x,y real/reference".
  std::string Difference() const {
    const bgi::Screen& s = bgi::screen();
    if (std::memcmp(s.pixels, px.data(), px.size()) == 0) return "";
    for (int i = 0; i < width * height; ++i)
      if (s.pixels[i] != px[static_cast<std::size_t>(i)])
        return std::to_string(i % width) + "," + std::to_string(i / width) + " " +
               std::to_string(s.pixels[i]) + "/" + std::to_string(px[static_cast<std::size_t>(i)]);
    return "";
  }
};

// The clip rectangle of a viewport with clipping on.
inline Clip ViewportClip(int l, int t, int r, int b) {
  const bgi::Screen& s = bgi::screen();
  return Clip{std::max(l, 0), std::max(t, 0), std::min(r, s.width - 1), std::min(b, s.height - 1)};
}

// Line from (x1, y1) to (x2, y2), screen coordinates: along the major axis
// u one pixel per step i = 0..n, the minor axis at
// v0 + sv * floor((2 i m + n) / 2n); pixel i drawn when pattern bit
// 15 - (i & 15) is set; the last one left out with skipLast.
inline void Line(Canvas& cv, const Clip& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                 uint8_t colour, bool xorMode, uint16_t pattern = 0xFFFF, bool skipLast = false) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t u0 = xMajor ? x1 : y1, v0 = xMajor ? y1 : x1;
  const int64_t su = (xMajor ? dx : dy) < 0 ? -1 : 1, sv = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t n = std::llabs(xMajor ? dx : dy), m = std::llabs(xMajor ? dy : dx);
  const int64_t last = skipLast ? n - 1 : n;
  // Only the steps whose u lies on the screen can be drawn; every one of
  // them is tried.
  const int64_t uLo = xMajor ? c.x0 : c.y0, uHi = xMajor ? c.x1 : c.y1;
  int64_t from = su > 0 ? uLo - u0 : u0 - uHi, to = su > 0 ? uHi - u0 : u0 - uLo;
  from = std::max<int64_t>(from, 0);
  to = std::min(to, last);
  for (int64_t i = from; i <= to; ++i) {
    if (!((pattern >> (15 - (i & 15))) & 1)) continue;
    const int64_t q = n == 0 ? 0 : FloorDiv(I128(2) * i * m + n, I128(2) * n);
    const int64_t u = u0 + su * i, v = v0 + sv * q;
    const int64_t x = xMajor ? u : v, y = xMajor ? v : u;
    if (c.Has(x, y)) cv.Put(x, y, colour, xorMode);
  }
}

// A line in the given thickness: thick is three parallel lines, moved by
// one pixel across the major axis.
inline void StyledLine(Canvas& cv, const Clip& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                       uint8_t colour, bool xorMode, uint16_t pattern, bool thick,
                       bool skipLast = false) {
  Line(cv, c, x1, y1, x2, y2, colour, xorMode, pattern, skipLast);
  if (!thick) return;
  const bool flat = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  for (int d : {-1, 1}) {
    if (flat) Line(cv, c, x1, y1 + d, x2, y2 + d, colour, xorMode, pattern, skipLast);
    else Line(cv, c, x1 + d, y1, x2 + d, y2, colour, xorMode, pattern, skipLast);
  }
}

// Even-odd fill of the closed vertex list (screen coordinates): on row y
// the crossings of the edges with ay <= y < by, sorted exactly and paired;
// each pair fills the pixels from the ceiling of its left crossing to the
// floor of its right one. Then the outline, edge by edge, in copy mode.
inline void FillPoly(Canvas& cv, const Clip& c, const std::vector<bgi::pointtype>& p,
                     int64_t offX, int64_t offY, uint8_t fill, uint8_t ink, uint16_t pattern,
                     bool thick) {
  struct Cross {
    I128 num, den;
  };
  std::vector<Cross> cross;
  for (int64_t y = c.y0; y <= c.y1; ++y) {
    cross.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
      int64_t ax = p[i].x + offX, ay = p[i].y + offY;
      int64_t bx = p[(i + 1) % p.size()].x + offX, by = p[(i + 1) % p.size()].y + offY;
      if (ay == by) continue;
      if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
      }
      if (y < ay || y >= by) continue;
      cross.push_back({I128(ax) * (by - ay) + I128(y - ay) * (bx - ax), by - ay});
    }
    std::sort(cross.begin(), cross.end(),
              [](const Cross& l, const Cross& r) { return l.num * r.den < r.num * l.den; });
    for (std::size_t i = 0; i + 1 < cross.size(); i += 2) {
      const int64_t from = std::max(CeilDiv(cross[i].num, cross[i].den), c.x0);
      const int64_t to = std::min(FloorDiv(cross[i + 1].num, cross[i + 1].den), c.x1);
      for (int64_t x = from; x <= to; ++x) cv.Put(x, y, fill, false);
    }
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const bgi::pointtype a = p[i], b = p[(i + 1) % p.size()];
    StyledLine(cv, c, a.x + offX, a.y + offY, b.x + offX, b.y + offY, ink, false, pattern, thick);
  }
}

// --- circles and arcs ----------------------------------------------------------

inline uint64_t ISqrt(unsigned __int128 s) {
  uint64_t u = static_cast<uint64_t>(std::sqrt(static_cast<long double>(s)));
  while (static_cast<unsigned __int128>(u) * u > s) --u;
  while (static_cast<unsigned __int128>(u + 1) * (u + 1) <= s) ++u;
  return u;
}

// The pixel's other coordinate on a run along semi-axis p: the rounded
// q * sqrt(p^2 - t^2) / p, in integers.
inline int64_t RunF(int64_t p, int64_t q, int64_t t) {
  using U = unsigned __int128;
  const U rest = U(p) * U(p) - U(t) * U(t);
  const U s = p == q ? 4 * rest : U(4) * U(q) * U(q) * rest / (U(p) * U(p));
  return static_cast<int64_t>((ISqrt(s) + 1) / 2);
}

struct Piece {
  long double from, to;
};

// Counter-clockwise start..end as pieces within 0..360; none for a whole
// circle.
inline std::vector<Piece> ArcPieces(int st, int en) {
  if (int64_t(en) - st >= 360) return {};
  int s = st % 360, e = en % 360;
  if (s < 0) s += 360;
  if (e < 0) e += 360;
  if (e < s) e += 360;
  std::vector<Piece> out{{static_cast<long double>(s), static_cast<long double>(std::min(e, 360))}};
  if (e > 360) out.push_back({0, static_cast<long double>(e - 360)});
  return out;
}

constexpr long double kSlack = 1e-9L;

// The outline of radius r round (cx, cy) with the vertical semi-axis
// r * xasp / yasp: in each quadrant one pixel per column from the vertical
// axis to the 45-degree point, one per row from the horizontal axis to it.
// An arc keeps the pixels whose angle, measured on the ellipse's own
// circle, lies in one of its pieces. Radii up to 2^31.
inline void Outline(Canvas& cv, const Clip& c, int64_t cx, int64_t cy, int64_t r, int xasp,
                    int yasp, const std::vector<Piece>& pieces, bool full, uint8_t colour) {
  if (r < 0) return;
  const int64_t a = r, b = static_cast<int64_t>(I128(r) * xasp / yasp);
  const auto inPieces = [&](long double ang) {
    for (const Piece& p : pieces)
      if (ang >= p.from - kSlack && ang <= p.to + kSlack) return true;
    return false;
  };
  if (a == 0 || b == 0) {
    for (int64_t x = cx - a; x <= cx + a; ++x) {
      if (!full && a > 0) {
        const long double ang = x >= cx ? 0 : 180;
        bool in = inPieces(ang);
        for (const Piece& p : pieces) in = in || (ang == 0 && p.to >= 360);
        if (!in) continue;
      }
      if (c.Has(x, cy)) cv.Put(x, cy, colour, false);
    }
    return;
  }
  const long double la = static_cast<long double>(a), lb = static_cast<long double>(b);
  const long double diag = std::sqrt(la * la + lb * lb);
  const int64_t tmaxA = static_cast<int64_t>(la * la / diag);
  const int64_t tmaxB = static_cast<int64_t>(lb * lb / diag);
  const auto angle = [&](int k, int64_t dx, int64_t dy) {
    long double th;
    if (dx == 0) th = 90;
    else if (dy == 0) th = 0;
    else
      th = std::atan2(static_cast<long double>(dy) * a, static_cast<long double>(dx) * b) *
           (180.0L / 3.14159265358979323846264338327950288L);
    switch (k) {
      case 0: return th;
      case 1: return 180 - th;
      case 2: return 180 + th;
      default: return 360 - th;
    }
  };
  for (int k = 0; k < 4; ++k) {
    const int64_t sx = (k == 0 || k == 3) ? 1 : -1, sy = (k == 0 || k == 1) ? 1 : -1;
    const auto plot = [&](int64_t dx, int64_t dy) {
      if (!full && !inPieces(angle(k, dx, dy))) return;
      const int64_t x = cx + sx * dx, y = cy - sy * dy;
      if (c.Has(x, y)) cv.Put(x, y, colour, false);
    };
    for (int64_t t = 0; t <= tmaxA; ++t) plot(t, RunF(a, b, t));
    for (int64_t t = 0; t <= tmaxB; ++t) plot(RunF(b, a, t), t);
  }
}

// --- the screen ----------------------------------------------------------------

// A headless screen of either size for the comparisons, a random source,
// the reference canvas and the viewport in force.
class Screen : public ::testing::Test {
 protected:
  void Open(bool ega) {
    testrun::StartHeadless("", false, ega);
    int gd = bgi::DETECT, gm = 0;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    bgi::getaspectratio(&xasp_, &yasp_);
  }
  void TearDown() override {
    bgi::setbandthreads(0);
    bgi::closegraph();
    platform::Shutdown();
  }
  // Seeds the random source, speckles the screen with every colour (so
  // that a pixel written where it should not be, or not written, shows
  // whatever the colour drawn) and copies it to the reference canvas.
  void Begin(uint32_t seed) {
    random_.seed(seed);
    bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), true);
    for (int i = 0; i < 400; ++i) {
      const int x = Below(640), y = Below(480);
      bgi::setfillstyle(bgi::SOLID_FILL, Below(16));
      bgi::bar(x, y, x + Below(60), y + Below(60));
    }
    ref_.Take();
  }
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  // Draws with `draw`, half the time cut into a random number of bands of
  // rows on a few threads (bgi::drawbands): the pixels must be those of
  // the whole, whatever rows the bands' edges cut it at.
  template <class F>
  void Draw(F&& draw) {
    if (Below(2) == 0) {
      draw();
      return;
    }
    bgi::setbandthreads(1 + Below(4));
    bgi::drawbands(2 + Below(Below(2) ? 6 : 120),
                   [](void* f, const bgi::band&) { (*static_cast<F*>(f))(); }, &draw);
  }
  // A random viewport every `every` cases: mostly inside the screen,
  // sometimes past its edges, now and then inverted (it then clips
  // everything away).
  void NextViewport(int k, int every) {
    if (k % every != 0) return;
    const bgi::Screen& s = bgi::screen();
    l_ = Below(s.width + 40) - 20;
    t_ = Below(s.height + 40) - 20;
    int r = l_ + Below(s.width), b = t_ + Below(s.height);
    if (Below(40) == 0) std::swap(l_, r);
    if (Below(8) == 0) {
      l_ = -Below(30);
      t_ = -Below(30);
      r = s.width - 1 + Below(30);
      b = s.height - 1 + Below(30);
    }
    bgi::setviewport(l_, t_, r, b, true);
    clip_ = ViewportClip(l_, t_, r, b);
  }

  int xasp_ = 10000, yasp_ = 10000;
  std::mt19937 random_;
  Canvas ref_;
  Clip clip_{0, 0, -1, -1};
  int l_ = 0, t_ = 0;  // the viewport's corner
};

}  // namespace rasterref
