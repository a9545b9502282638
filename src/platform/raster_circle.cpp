// circle, arc and their concentric families.
//
// The outline of the ellipse with semi-axes a (x) and b (y) is, in each
// quadrant, two runs: near the vertical axis one pixel per column,
// dy = round(b * sqrt(a^2 - dx^2) / a), up to the 45-degree point; near the
// horizontal axis one pixel per row, dx = round(a * sqrt(b^2 - dy^2) / b).
// Every pixel has a closed form, so a run can be entered anywhere: each run
// is cut to the clip rectangle (and to the arc's angles) first and only the
// visible part is walked, incrementally and exactly in 128-bit integers.
#include <algorithm>
#include <cmath>

#include "platform/graph.h"
#include "platform/raster_state.h"

namespace bgi {

using namespace raster;

namespace {

using U = unsigned __int128;
using I = __int128;

// Radii up to this are computed exactly; beyond, in long double.
constexpr int64_t kExactLimit = int64_t(1) << 31;
// Beyond this radius the outline lies outside any screen an int centre
// can have.
constexpr int64_t kRadiusLimit = int64_t(1) << 32;
// Semi-axes below this walk their runs in 64 bits whatever their ratio.
constexpr int64_t kSmallWalk = int64_t(1) << 14;

// Exact for any guess; the double one is within a step of the root for the
// values an exact run has (below 2^64), and costs far less than a long
// double one where that is emulated in software (WebAssembly).
uint64_t ISqrt(U s) {
  uint64_t u = static_cast<uint64_t>(std::sqrt(static_cast<double>(s)));
  while (U(u) * u > s) --u;
  while (U(u + 1) * (u + 1) <= s) ++u;
  return u;
}

// The same below 2^64, in 64-bit products (128-bit ones are library calls
// on some targets, WebAssembly among them).
uint64_t ISqrt64(uint64_t s) {
  constexpr uint64_t kTop = 0xFFFFFFFFu;  // the largest root below 2^64
  uint64_t u = std::min<uint64_t>(static_cast<uint64_t>(std::sqrt(static_cast<double>(s))), kTop);
  while (u * u > s) --u;
  while (u < kTop && (u + 1) * (u + 1) <= s) ++u;
  return u;
}

// One run: t runs along the axis of semi-axis p, the pixel's other
// coordinate is F(t) = round(q * sqrt(p^2 - t^2) / p), t in 0..tmax.
struct Run {
  int64_t p, q, tmax;
  bool exact;

  int64_t F(int64_t t) const {
    if (exact) {
      // In 64 bits while every product fits, as for any outline a screen
      // shows whole.
      constexpr int64_t kRound64 = int64_t(1) << 31, kSmall = int64_t(1) << 15;
      if ((p == q && p < kRound64) || (p < kSmall && q < kSmall)) {
        const uint64_t rest = uint64_t(p) * uint64_t(p) - uint64_t(t) * uint64_t(t);
        const uint64_t s = p == q ? 4 * rest
                                  : 4 * uint64_t(q) * uint64_t(q) * rest / (uint64_t(p) * uint64_t(p));
        return static_cast<int64_t>((ISqrt64(s) + 1) / 2);
      }
      const U rest = U(p) * U(p) - U(t) * U(t);
      const U s = p == q ? 4 * rest : U(4) * U(q) * U(q) * rest / (U(p) * U(p));
      return static_cast<int64_t>((ISqrt(s) + 1) / 2);
    }
    const long double pp = static_cast<long double>(p);
    const long double tt = static_cast<long double>(t);
    const long double v =
        static_cast<long double>(q) * std::sqrt(std::max<long double>(pp * pp - tt * tt, 0)) / pp;
    return static_cast<int64_t>(std::floor(v + 0.5L));
  }
  // Approximate t at which F falls to v (a starting guess for searches).
  int64_t Guess(double v) const {
    const double r = v / static_cast<double>(q);
    if (!(r > 0)) return tmax;
    const double g = r >= 1 ? 0 : static_cast<double>(p) * std::sqrt(1 - r * r);
    return static_cast<int64_t>(std::clamp<double>(g, 0, static_cast<double>(tmax)));
  }
};

// First t in [lo, hi] for which pred holds (pred monotone false..true), or
// hi + 1. Starts from a guess and widens, so a good guess costs a few calls.
template <class Pred>
int64_t FirstTrue(int64_t lo, int64_t hi, int64_t guess, Pred pred) {
  if (lo > hi) return hi + 1;
  guess = std::clamp(guess, lo, hi);
  int64_t a, b;  // pred(a) false (or a = lo - 1), pred(b) true (or b = hi + 1)
  if (pred(guess)) {
    b = guess;
    int64_t step = 1;
    for (;;) {
      const int64_t c = b - step;
      if (c < lo) {
        a = lo - 1;
        break;
      }
      if (!pred(c)) {
        a = c;
        break;
      }
      b = c;
      step *= 2;
    }
  } else {
    a = guess;
    int64_t step = 1;
    for (;;) {
      const int64_t c = a + step;
      if (c > hi) {
        b = hi + 1;
        break;
      }
      if (pred(c)) {
        b = c;
        break;
      }
      a = c;
      step *= 2;
    }
  }
  while (b - a > 1) {
    const int64_t m = a + (b - a) / 2;
    if (pred(m)) b = m;
    else a = m;
  }
  return b;
}

struct Piece {
  long double from, to;  // degrees, within 0..360
};

struct Outline {
  int64_t cx, cy, a, b;
  Run runA, runB;        // A: t = dx (p = a); B: t = dy (p = b)
  int64_t endA, endB;    // F at each run's last t
  uint8_t colour;
  Piece pieces[2];
  int pieceCount = 0;
  bool full = true;
  bool inside = false;  // the whole outline lies in the clip rectangle
};

// Angle in degrees (0 right, 90 up, counter-clockwise) of quadrant offset
// (dx, dy) >= 0 in quadrant k, measured on the ellipse's own circle, so
// that it matches what the screen shows round.
long double Angle(const Outline& o, int k, int64_t dx, int64_t dy) {
  long double th;
  if (dx == 0) th = 90;
  else if (dy == 0) th = 0;
  else
    th = std::atan2(static_cast<long double>(dy) * o.a,
                    static_cast<long double>(dx) * o.b) * (180.0L / 3.14159265358979323846264338327950288L);
  switch (k) {
    case 0: return th;
    case 1: return 180 - th;
    case 2: return 180 + th;
    default: return 360 - th;
  }
}

constexpr long double kAngleSlack = 1e-9L;

// g = qq4 (p^2 - t^2) - (2f - 1)^2 pp, with pp = p^2 and qq4 = 4 q^2 (or
// both divided by p^2 when p = q), stays >= 0 while f is right; its changes
// per step of t and of f are kept up by additions.
// Inlined at each call, so that the round outline's constant factors fold
// into its loop.
template <class T>
[[gnu::always_inline]] inline void WalkExact(const Outline& o, const Run& run, int k, bool isA,
                                             int64_t t0, int64_t t1, int64_t f, T pp, T qq4) {
  const int64_t sx = (k == 0 || k == 3) ? 1 : -1;
  const int64_t sy = (k == 0 || k == 1) ? 1 : -1;
  const int64_t w = Scr().width;
  T g = qq4 * (T(run.p) * run.p - T(t0) * t0) - T(2 * f - 1) * (2 * f - 1) * pp;
  T down = qq4 * (2 * T(t0) + 1);  // what the next step of t takes off
  T up = pp * (8 * T(f) - 8);       // what the next step down of f gives
  const T downStep = 2 * qq4, upStep = 8 * pp;
  // Pointer steps for t + 1 and for f - 1.
  const int64_t dt = isA ? sx : -sy * w, df = isA ? sy * w : -sx;
  const int64_t dx0 = isA ? t0 : f, dy0 = isA ? f : t0;
  uint8_t* px = Scr().pixels + (o.cy - sy * dy0) * w + (o.cx + sx * dx0);
  *px = o.colour;
  uint64_t steps = 0;
  for (int64_t t = t0 + 1; t <= t1; ++t) {
    g -= down;
    down += downStep;
    px += dt;
    while (f > 0 && g < 0) {
      g += up;
      up -= upStep;
      --f;
      px += df;
      ++steps;
    }
    *px = o.colour;
  }
  St().work += steps;
}

void WalkRun(const Outline& o, int k, bool isA, int64_t t0, int64_t t1) {
  const Run& run = isA ? o.runA : o.runB;
  const int64_t sx = (k == 0 || k == 3) ? 1 : -1;
  const int64_t sy = (k == 0 || k == 1) ? 1 : -1;  // +1: up the screen
  Screen& s = Scr();
  const int64_t w = s.width;
  // On the axis the run starts at its full height.
  int64_t f = t0 == 0 && run.exact ? run.q : run.F(t0);
  St().work += static_cast<uint64_t>(t1 - t0 + 1);
  if (!run.exact) {
    for (int64_t t = t0; t <= t1; ++t) {
      if (t > t0) f = run.F(t);
      const int64_t dx = isA ? t : f, dy = isA ? f : t;
      s.pixels[(o.cy - sy * dy) * w + (o.cx + sx * dx)] = o.colour;
    }
    return;
  }
  // A round outline of moderate size divides the error term by p^2 and
  // walks in 64 bits; so does a squeezed one of a few thousand pixels,
  // whose error terms stay below 2^60.
  if (run.p == run.q && run.p < (int64_t(1) << 30)) {
    WalkExact<int64_t>(o, run, k, isA, t0, t1, f, 1, 4);
  } else if (std::max(run.p, run.q) < kSmallWalk) {
    WalkExact<int64_t>(o, run, k, isA, t0, t1, f, run.p * run.p, 4 * run.q * run.q);
  } else {
    WalkExact<I>(o, run, k, isA, t0, t1, f, I(run.p) * run.p,
                 I(4) * run.q * run.q);
  }
}

// The part lo..hi of a run that lies in the clip rectangle (lo > hi when
// none does).
void VisiblePart(const Outline& o, const Run& run, int k, bool isA, int64_t& lo, int64_t& hi) {
  const Rect& c = St().clip;
  const int64_t sx = (k == 0 || k == 3) ? 1 : -1;
  const int64_t sy = (k == 0 || k == 1) ? 1 : -1;
  // Direct bounds on t (its own axis) and bounds on F (the other axis).
  int64_t dlo, dhi, flo, fhi;
  const auto axis = [](int64_t centre, int64_t sign, int64_t lo, int64_t hi,
                       int64_t& from, int64_t& to) {
    // centre + sign * v in [lo, hi]
    if (sign > 0) {
      from = lo - centre;
      to = hi - centre;
    } else {
      from = centre - hi;
      to = centre - lo;
    }
  };
  if (isA) {
    axis(o.cx, sx, c.x0, c.x1, dlo, dhi);
    axis(o.cy, -sy, c.y0, c.y1, flo, fhi);
  } else {
    axis(o.cy, -sy, c.y0, c.y1, dlo, dhi);
    axis(o.cx, sx, c.x0, c.x1, flo, fhi);
  }
  const int64_t fmin = isA ? o.endA : o.endB, fmax = run.q;
  if (std::max(flo, fmin) > std::min(fhi, fmax)) {
    lo = 1;
    hi = 0;
    return;
  }
  lo = std::max<int64_t>(0, dlo);
  hi = std::min(run.tmax, dhi);
  if (lo > hi) return;
  // F falls as t grows.
  lo = FirstTrue(lo, hi, run.Guess(fhi + 0.5),
                 [&](int64_t t) { return run.F(t) <= fhi; });
  hi = FirstTrue(lo, hi, run.Guess(flo - 0.5),
                 [&](int64_t t) { return run.F(t) < flo; }) - 1;
}

// The pixels of run part lo..hi that lie in the arc's pieces.
void ArcParts(const Outline& o, const Run& run, int k, bool isA, int64_t lo, int64_t hi) {
  // Angles along the run: run A starts on the vertical axis, run B on the
  // horizontal one; quadrants 1 and 3 mirror the direction.
  const bool rising = isA == (k == 1 || k == 3);
  const long double qlo = 90.0L * k, qhi = qlo + 90;
  const auto phi = [&](int64_t t) {
    const int64_t f = run.F(t);
    return isA ? Angle(o, k, t, f) : Angle(o, k, f, t);
  };
  // Only a starting point for the searches below, so double precision
  // will do: the long double sine and cosine reduce their argument the
  // slow way and cost more than the search they shorten.
  const double deg = 3.14159265358979323846 / 180;
  const auto guessAt = [&](long double angle) {
    const double local = std::fabs(std::remainder(static_cast<double>(angle), 180.0)) * deg;
    const long double g = isA ? o.a * std::cos(local) : o.b * std::sin(local);
    return static_cast<int64_t>(std::clamp<long double>(g, 0, static_cast<long double>(run.tmax)));
  };
  for (int i = 0; i < o.pieceCount; ++i) {
    const Piece& pc = o.pieces[i];
    if (pc.to < qlo || pc.from > qhi) continue;
    const long double from = pc.from - kAngleSlack, to = pc.to + kAngleSlack;
    int64_t a, b;
    if (rising) {
      a = FirstTrue(lo, hi, guessAt(pc.from), [&](int64_t t) { return phi(t) >= from; });
      b = FirstTrue(a, hi, guessAt(pc.to), [&](int64_t t) { return phi(t) > to; }) - 1;
    } else {
      a = FirstTrue(lo, hi, guessAt(pc.to), [&](int64_t t) { return phi(t) <= to; });
      b = FirstTrue(a, hi, guessAt(pc.from), [&](int64_t t) { return phi(t) < from; }) - 1;
    }
    if (a <= b) WalkRun(o, k, isA, a, b);
  }
}

// The visible part of one run in quadrant k, cut to the arc's pieces.
void DrawRun(const Outline& o, int k, bool isA) {
  const Run& run = isA ? o.runA : o.runB;
  int64_t lo = 0, hi = run.tmax;
  if (!o.inside) VisiblePart(o, run, k, isA, lo, hi);
  if (lo > hi) return;
  if (o.full) {
    WalkRun(o, k, isA, lo, hi);
    return;
  }
  ArcParts(o, run, k, isA, lo, hi);
}

struct Aspect {
  int x = 10000, y = 10000;
  // The vertical semi-axis of radius r, 0 <= r <= kRadiusLimit (the product
  // stays far below 2^63).
  int64_t Minor(int64_t r) const { return r * x / y; }
};

Aspect ScreenAspect() {
  // Taken one int at a time: read back as one eight-byte struct, the two
  // separate stores would stall the load.
  int x = 10000, y = 10000;
  getaspectratio(&x, &y);
  return Aspect{x, y};
}

void DrawOutline(int64_t cx, int64_t cy, int64_t r, Aspect asp, const Piece* pieces,
                 int pieceCount, bool full) {
  const Rect& c = St().clip;
  if (r < 0 || r > kRadiusLimit || c.Empty()) return;
  const int64_t a = r, b = asp.Minor(r);
  ++St().work;
  // Wholly beside the clip rectangle.
  if (cx + a < c.x0 || cx - a > c.x1 || cy + b < c.y0 || cy - b > c.y1) return;
  Outline o;
  o.inside = cx - a >= c.x0 && cx + a <= c.x1 && cy - b >= c.y0 && cy + b <= c.y1;
  o.cx = cx;
  o.cy = cy;
  o.a = a;
  o.b = b;
  o.colour = static_cast<uint8_t>(St().colour & 15);
  o.full = full;
  o.pieceCount = pieceCount;
  for (int i = 0; i < pieceCount; ++i) o.pieces[i] = pieces[i];
  if (a == 0 || b == 0) {
    // Flat: the horizontal diameter (a single pixel for radius 0).
    for (int64_t x = std::max(cx - a, c.x0); x <= std::min(cx + a, c.x1); ++x) {
      if (cy < c.y0 || cy > c.y1) break;
      if (!full) {
        const long double ang = x >= cx ? 0 : 180;
        bool in = false;
        for (int i = 0; i < pieceCount; ++i)
          in = in || (ang >= pieces[i].from - kAngleSlack &&
                      ang <= pieces[i].to + kAngleSlack) ||
               (ang == 0 && pieces[i].to >= 360);
        if (!in && a > 0) continue;
      }
      Plot(x, cy, o.colour, COPY_PUT);
    }
    return;
  }
  // Wholly around the clip rectangle: every corner well inside the ellipse
  // (two pixels of margin, so double precision decides it as well).
  if (!o.inside && a > 4 && b > 4) {
    bool around = true;
    const double ia = static_cast<double>(a - 2), ib = static_cast<double>(b - 2);
    for (int64_t x : {c.x0, c.x1})
      for (int64_t y : {c.y0, c.y1}) {
        const double u = (x - cx) / ia, v = (y - cy) / ib;
        around = around && u * u + v * v < 1;
      }
    if (around) return;
  }
  const bool exact = a <= kExactLimit && b <= kExactLimit;
  const long double la = static_cast<long double>(a), lb = static_cast<long double>(b);
  const long double diag = std::sqrt(la * la + lb * lb);
  o.runA = Run{a, b, static_cast<int64_t>(la * la / diag), exact};
  o.runB = Run{b, a, static_cast<int64_t>(lb * lb / diag), exact};
  o.endA = o.runA.F(o.runA.tmax);
  o.endB = o.runB.F(o.runB.tmax);
  for (int k = 0; k < 4; ++k) {
    DrawRun(o, k, true);
    DrawRun(o, k, false);
  }
}

// Arc pieces within 0..360 for counter-clockwise start..end; false for a
// whole circle.
int ArcPieces(int stangle, int endangle, Piece* out) {
  if (int64_t(endangle) - stangle >= 360) return 0;
  int s = stangle % 360, e = endangle % 360;
  if (s < 0) s += 360;
  if (e < 0) e += 360;
  if (e < s) e += 360;
  out[0] = Piece{static_cast<long double>(s), static_cast<long double>(std::min(e, 360))};
  if (e <= 360) return 1;
  out[1] = Piece{0, static_cast<long double>(e - 360)};
  return 2;
}

// Radii whose outline can touch the clip rectangle, around centre (cx, cy).
void ReachableRadii(int64_t cx, int64_t cy, Aspect asp, int64_t& lo, int64_t& hi) {
  const Rect& c = St().clip;
  const double k = static_cast<double>(asp.x) / asp.y;
  // Distance in radius units: the vertical offset counts 1/k. The bounds
  // have a margin of 4, far above any rounding of double precision.
  const auto dist = [k](double x, double y) {
    return std::sqrt(x * x + (y / k) * (y / k));
  };
  const double nx = static_cast<double>(std::clamp(cx, c.x0, c.x1) - cx);
  const double ny = static_cast<double>(std::clamp(cy, c.y0, c.y1) - cy);
  double far = 0;
  for (int64_t x : {c.x0, c.x1})
    for (int64_t y : {c.y0, c.y1})
      far = std::max(far, dist(static_cast<double>(x - cx), static_cast<double>(y - cy)));
  lo = static_cast<int64_t>(std::floor(dist(nx, ny))) - 4;
  hi = static_cast<int64_t>(std::ceil(far)) + 4;
}

void Family(int x, int y, long rfrom, long rto, const Piece* pieces,
            int count) {
  Touch();
  const Rect& c = St().clip;
  if (c.Empty() || rto < 0 || rfrom > rto) return;
  const int64_t cx = ToScreenX(x), cy = ToScreenY(y);
  const Aspect asp = ScreenAspect();
  // Every outline lies in the box of the largest: when that misses the
  // clip rectangle, so do all; when it lies inside, every radius shows and
  // none needs searching for.
  const int64_t a = std::min<int64_t>(rto, kRadiusLimit), b = asp.Minor(a);
  if (cx + a < c.x0 || cx - a > c.x1 || cy + b < c.y0 || cy - b > c.y1) return;
  int64_t lo = 0, hi = a;
  if (cx - a < c.x0 || cx + a > c.x1 || cy - b < c.y0 || cy + b > c.y1)
    ReachableRadii(cx, cy, asp, lo, hi);
  lo = std::max<int64_t>({lo, rfrom, 0});
  hi = std::min<int64_t>({hi, rto, kRadiusLimit});
  for (int64_t r = lo; r <= hi; ++r) DrawOutline(cx, cy, r, asp, pieces, count, count == 0);
}

}  // namespace

void circle(int x, int y, long radius) {
  Touch();
  DrawOutline(ToScreenX(x), ToScreenY(y), radius, ScreenAspect(), nullptr, 0, true);
}

void arc(int x, int y, int stangle, int endangle, long radius) {
  Touch();
  Piece pieces[2];
  const int n = ArcPieces(stangle, endangle, pieces);
  DrawOutline(ToScreenX(x), ToScreenY(y), radius, ScreenAspect(), pieces, n, n == 0);
}

void circles(int x, int y, long rfrom, long rto) {
  Family(x, y, rfrom, rto, nullptr, 0);
}

void arcs(int x, int y, int stangle, int endangle, long rfrom, long rto) {
  Piece pieces[2];
  const int n = ArcPieces(stangle, endangle, pieces);
  Family(x, y, rfrom, rto, pieces, n);
}

}  // namespace bgi
