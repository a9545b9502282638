// Cost of the graphics primitives on the 640 x 480 screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/platform.h"

namespace {

// The benchmarks share one screen, opened on the first call. Later calls only put viewport,
// colours and styles back, which matters once BM_MillionShortClippedLines has narrowed the
// viewport.
void OpenScreen() {
  static bool open = false;
  if (!open) {
    platform::Options o;
    o.headless = true;
    std::string error;
    platform::Init(o, &error);
    int gd = bgi::DETECT, gm = 0;
    bgi::initgraph(&gd, &gm, "");
    open = true;
  }
  bgi::setviewport(0, 0, 639, 479, true);
  bgi::setcolor(15);
  bgi::setfillstyle(bgi::SOLID_FILL, 4);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::setwritemode(bgi::COPY_PUT);
}

// The caller reads the count after OpenScreen and ahead of the timed loop; kAvgIterations then
// divides the difference by the iterations, giving work per pass.
void ReportWork(benchmark::State& state, uint64_t before) {
  state.counters["work"] = benchmark::Counter(
      static_cast<double>(bgi::workcount() - before),
      benchmark::Counter::kAvgIterations);
}

void BM_FullScreenBar(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::bar(0, 0, 639, 479);
  ReportWork(state, w0);
}
BENCHMARK(BM_FullScreenBar);

void BM_MillionShortClippedLines(benchmark::State& state) {
  OpenScreen();
  bgi::setviewport(100, 80, 539, 399, true);
  std::vector<int> xy(4000);
  uint32_t seed = 12345;
  for (int& v : xy) {
    seed = seed * 1103515245u + 12345u;
    // Dropping the low 8 bits avoids their short cycles. Values run from -130 to 569 against a 440
    // x 320 viewport, so lines can fall inside, across or outside it.
    v = static_cast<int>((seed >> 8) % 700) - 130;
  }
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) {
      // The 4000 values form 1000 groups of four, and k reaches at most 3996. As 1000 is no
      // multiple of 7, a group comes back at a shifted x.
      const int k = (i % 1000) * 4;
      const int x = xy[k] + i % 7, y = xy[k + 1] - i % 5;
      bgi::line(x, y, x + xy[k + 2] % 12, y + xy[k + 3] % 12);
    }
  }
  ReportWork(state, w0);
}
BENCHMARK(BM_MillionShortClippedLines)->Unit(benchmark::kMillisecond);

void BM_ScreenDiagonal(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::line(0, 0, 639, 479);
  ReportWork(state, w0);
}
BENCHMARK(BM_ScreenDiagonal);

void BM_HugeDiagonal(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  // The ends are 2,000,000,000 apart on each axis, still within a 32-bit int; the line crosses the
  // screen from (0, 0) to (479, 479).
  for (auto _ : state)
    bgi::line(-1000000000, -1000000000, 1000000000, 1000000000);
  ReportWork(state, w0);
}
BENCHMARK(BM_HugeDiagonal);

void BM_FullScreenLine(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::line(0, 240, 639, 240);
  ReportWork(state, w0);
}
BENCHMARK(BM_FullScreenLine);

void BM_HugeCircleCrossingTheScreen(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  // Radius 10^7: the outline enters at the left edge and leaves at the
  // right one, bending 5 pixels on the way.
  for (auto _ : state) bgi::circle(320, 10000000 + 235, 10000000);
  ReportWork(state, w0);
}
BENCHMARK(BM_HugeCircleCrossingTheScreen);

void BM_HugeArcCrossingTheScreen(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  // The same outline as an arc from 80 to 100 degrees: the angle search
  // comes on top of the walk.
  for (auto _ : state) bgi::arc(320, 10000000 + 235, 80, 100, 10000000);
  ReportWork(state, w0);
}
BENCHMARK(BM_HugeArcCrossingTheScreen);

// The circle's right edge is at x = -5000, so its bounding box already misses the screen.
void BM_CircleOutsideTheViewport(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::circle(-20000, 240, 15000);
  ReportWork(state, w0);
}
BENCHMARK(BM_CircleOutsideTheViewport);

// The screen corners are 400 from the centre, so the whole screen lies inside the outline and no
// pixel is drawn, although the bounding box covers it.
void BM_CircleAroundTheViewport(benchmark::State& state) {
  OpenScreen();
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::circle(320, 240, 100000000);
  ReportWork(state, w0);
}
BENCHMARK(BM_CircleAroundTheViewport);

// Even vertices take the outer radius and odd ones the inner, so equal radii give a round polygon.
std::vector<bgi::pointtype> Star(int n, double rOuter, double rInner) {
  std::vector<bgi::pointtype> p(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = i % 2 ? rInner : rOuter;
    p[static_cast<size_t>(i)] = {static_cast<int>(320 + r * std::cos(a)),
                                 static_cast<int>(240 + r * std::sin(a))};
  }
  return p;
}

void BM_Fillpoly100CoveringTheScreen(benchmark::State& state) {
  OpenScreen();
  // The inner radius of 420 exceeds the 400 from centre to corner, so the notches stay off screen.
  const auto p = Star(100, 900, 420);
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::fillpoly(100, p.data());
  ReportWork(state, w0);
}
BENCHMARK(BM_Fillpoly100CoveringTheScreen);

// A round million-gon on the screen, and a star whose million edges each
// span several rows (a long active edge list on every row).
void BM_Fillpoly1000000(benchmark::State& state) {
  OpenScreen();
  // A circle of radius 230 is only about 1,445 pixels round, so many neighbouring vertices fall on
  // the same pixel and form edges of no length.
  const auto p = Star(1000000, 230, 230);
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::fillpoly(1000000, p.data());
  ReportWork(state, w0);
}
BENCHMARK(BM_Fillpoly1000000)->Unit(benchmark::kMillisecond);

void BM_Fillpoly1000000Spiky(benchmark::State& state) {
  OpenScreen();
  // Radii 230 and 220 alternate, so near the top and bottom an edge spans about ten rows.
  const auto p = Star(1000000, 230, 220);
  const uint64_t w0 = bgi::workcount();
  for (auto _ : state) bgi::fillpoly(1000000, p.data());
  ReportWork(state, w0);
}
BENCHMARK(BM_Fillpoly1000000Spiky)->Unit(benchmark::kMillisecond);

}  // namespace
