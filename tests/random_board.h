// A random board of every kind of record for the tests of whole drawing
// passes.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/run_reset.h"
#include "input/view_state.h"
#include "input/plot_reader.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "plot_builder.h"

namespace testboard {

// A board of every kind of record, spread over the plot and beyond it: the
// colours an unmapped number keeps, texts whose offsets later texts reuse,
// rings far larger than the screen, records outside the 16-bit box.
inline plotbuild::Plot Board(int records, unsigned seed) {
  std::mt19937 rng(seed);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  plotbuild::Plot p;
  p.Header(-2000, -1000, 30000, 22000);
  for (int i = 0; i < records; ++i) {
    const int x = any(-4000, 32000), y = any(-3000, 24000);
    switch (any(0, 19)) {
      case 0: p.Color(any(0, 20)); break;
      case 1: case 2: case 3: case 4: case 5:
        p.Segment(x, y, x + any(-900, 900), y + any(-900, 900), any(0, 60)); break;
      case 6: p.Segment(x, y, x + any(-3000, 3000), y, any(0, 255)); break;   // horizontal
      case 7: p.Segment(x, y, x, y + any(-3000, 3000), any(0, 255)); break;   // vertical
      case 8: p.Rect(x, y, x + any(-500, 500), y + any(-500, 500), any(0, 40)); break;
      case 9: case 10: p.FilledRect(x, y, x + any(-300, 300), y + any(-300, 300)); break;
      case 11: p.Circle(x, y, any(0, 400), any(0, 120)); break;
      case 12: p.Circle(x, y, any(8000, 32000), any(0, 255)); break;
      case 13: p.Arc(x, y, x + any(-2000, 2000), y + any(-2000, 2000), x + any(-99, 99), y + any(-99, 99), any(0, 80)); break;
      case 14: p.Mask(x, y); break;
      case 15:
        p.Polygon({{{x, y}, {x + any(0, 800), y}, {x + any(0, 800), y + any(0, 800)}, {x, y + any(0, 800)}},
                   {{x + 100, y + 100}, {x + 200, y + 100}, {x + 150, y + 200}}});
        break;
      case 16: {
        // Justifications in and outside the table: outside, the offsets of
        // the text before stay.
        static const int kJust[] = {25, 26, 27, 33, 34, 35, 41, 42, 43, 0, 28, 99};
        p.Text(x, y, "Index test 123", any(20, 900), any(0, 9), kJust[any(0, 11)]);
        break;
      }
      case 17: p.Text(x, y, "Tall", any(3000, 40000), any(0, 7), 27); break;
      case 18: p.Words({0x0000, 0x1234}); break;  // stray words between records
      default: p.Segment(x, y, x + any(-50, 50), y + any(-50, 50), any(100, 255)); break;
    }
  }
  return p;
}

// The program's state before its first pass over the board at `path` (the
// main frame's DrawingArea of either screen, the viewport on it, the fitted
// view), as the main program leaves it.
inline void Open(const plotbuild::Plot& board, const std::string& path, bool ega) {
  using pv::view;
  platform::Options o;
  o.headless = true;
  o.ega = ega;
  std::string error;
  ASSERT_TRUE(pv::ResetRun(o, &error)) << error;
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  view.areaLeft = 5;
  view.areaTop = ega ? 32 : 43;
  view.areaRight = 614;
  view.areaBottom = ega ? 331 : 455;
  bgi::setviewport(view.areaLeft, view.areaTop, view.areaRight, view.areaBottom, true);
  int ax = 0, ay = 0;
  bgi::getaspectratio(&ax, &ay);
  view.aspectX = static_cast<uint16_t>(ax);
  view.aspectY = static_cast<uint16_t>(ay);
  ASSERT_TRUE(board.Save(path));
  pv::startup.plotFileName = path;
  pv::reader.stream.Assign(path, 20002);
  view.firstPass = true;
  view.keepView = false;
  view.recomputeScale = true;
  view.zoom = 1;
}

// The v-th of a series of random views of that board: zoomed out and far
// in, scrolled, a window of the plot or beyond it (as bands and pans leave
// it), the segments clipped to the plot in every fourth.
inline void RandomView(std::mt19937& rng, int v) {
  using pv::view;
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  view.keepView = true;
  view.recomputeScale = true;
  view.zoom = v % 3 == 0 ? real(0.2, 3) : real(1, 400);
  view.selectionZoom = real(0.5, 3);
  view.hScroll = real(0, 1);
  view.vScroll = real(0, 1);
  view.clipSegments = v % 4 == 0;
  const int l = static_cast<int>(real(-9000, 30000)), b = static_cast<int>(real(-9000, 22000));
  view.viewLeft = l;
  view.viewRight = l + static_cast<int>(real(1, 20000));
  view.viewBottom = b;
  view.viewTop = b + static_cast<int>(real(1, 15000));
}

inline std::vector<uint8_t> Pixels() {
  const bgi::Screen& s = bgi::screen();
  return std::vector<uint8_t>(s.pixels, s.pixels + s.width * s.height);
}

}  // namespace testboard
