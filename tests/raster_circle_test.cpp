// circle, arc and their concentric families on random cases, against the
// plain reference outline: every size from a pad of one pixel to rings
// wider than the screen, centres inside, beside and far from the clip
// rectangle, whole or cut into bands of rows, on both screens (round and
// squeezed outlines).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graph.h"
#include "raster_reference.h"

namespace {

using rasterref::Clip;

class RasterCircle : public rasterref::Screen, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { Open(GetParam()); }

  struct Shape {
    int64_t cx, cy;  // screen coordinates
    long from, to;   // radii
    int st, en;      // angles; en - st >= 360 for whole circles
  };

  // Mostly the small outlines of pads in view; then larger ones anywhere,
  // rings round the clip rectangle and beside it.
  Shape RandomShape() {
    std::mt19937& random = random_;
    const Clip& c = clip_;
    const auto in = [&](int64_t lo, int64_t hi) {
      return lo >= hi ? lo : lo + static_cast<int64_t>(random() % static_cast<uint64_t>(hi - lo + 1));
    };
    Shape s{};
    const int kind = static_cast<int>(random() % 6);
    long r;
    if (kind <= 1) {  // a pad: in view or just beside it
      s.cx = in(c.x0 - 8, c.x1 + 8);
      s.cy = in(c.y0 - 8, c.y1 + 8);
      r = static_cast<long>(in(0, 6));
    } else if (kind == 2) {
      s.cx = in(c.x0 - 100, c.x1 + 100);
      s.cy = in(c.y0 - 100, c.y1 + 100);
      r = static_cast<long>(in(0, 120));
    } else if (kind == 3) {  // large, centre anywhere near the screen
      s.cx = in(-3000, 3600);
      s.cy = in(-3000, 3500);
      r = static_cast<long>(in(100, 4000));
    } else if (kind == 4) {  // wholly beside the clip rectangle
      r = static_cast<long>(in(0, 300));
      s.cx = random() % 2 ? c.x0 - r - in(1, 50) : c.x1 + r + in(1, 50);
      s.cy = in(c.y0 - 400, c.y1 + 400);
    } else {  // centred in view, a ring the size of the view
      s.cx = in(c.x0, c.x1);
      s.cy = in(c.y0, c.y1);
      r = static_cast<long>(in(0, 900));
    }
    s.from = s.to = r;
    if (random() % 2) {  // a family, sometimes starting below 0
      // Wide families of small radii, narrow ones of large radii.
      const long w = static_cast<long>(in(0, kind <= 1 ? 5 : kind == 2 ? 30 : 3));
      s.from = r - w;
      s.to = r + w;
    }
    s.st = 0;
    s.en = 360;
    if (random() % 3 == 0) {
      s.st = static_cast<int>(in(-400, 400));
      s.en = s.st + static_cast<int>(in(0, 370));
    }
    return s;
  }
};

TEST_P(RasterCircle, RandomOutlinesAndFamiliesMatchTheReference) {
  Begin(GetParam() ? 3301 : 3300);
  for (int k = 0; k < 4000; ++k) {
    NextViewport(k, 25);
    const Shape s = RandomShape();
    const uint8_t colour = static_cast<uint8_t>(Below(16));
    bgi::setcolor(colour);
    const int x = static_cast<int>(s.cx - l_), y = static_cast<int>(s.cy - t_);
    const bool full = s.en - s.st >= 360;
    const bool family = s.from != s.to || Below(2);
    Draw([&] {
      if (family) {
        if (full) bgi::circles(x, y, s.from, s.to);
        else bgi::arcs(x, y, s.st, s.en, s.from, s.to);
      } else {
        if (full) bgi::circle(x, y, s.from);
        else bgi::arc(x, y, s.st, s.en, s.from);
      }
    });
    const auto pieces = rasterref::ArcPieces(s.st, s.en);
    for (long r = s.from; r <= s.to; ++r)
      rasterref::Outline(ref_, clip_, s.cx, s.cy, r, xasp_, yasp_, pieces, pieces.empty(), colour);
    ASSERT_EQ(ref_.Difference(), "") << "outline " << k << " at " << s.cx << "," << s.cy
                                     << " radii " << s.from << ".." << s.to << " angles " << s.st
                                     << ".." << s.en << (family ? " family" : "")
                                     << " viewport " << l_ << "," << t_;
  }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, RasterCircle, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ega" : "Vga"; });

}  // namespace
