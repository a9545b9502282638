// fillpoly on random polygons, against the plain even-odd reference fill
// and outline: tiny and huge, inside, across and wholly beside the clip
// rectangle, with many crossings per row, whole or cut into bands of rows,
// on both screens; and bars.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/graph.h"
#include "raster_reference.h"

namespace {

using rasterref::Clip;

class RasterFill : public rasterref::Screen, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { Open(GetParam()); }
  std::vector<bgi::pointtype> RandomPolygon();
};

// Vertices of one random polygon, screen coordinates.
std::vector<bgi::pointtype> RasterFill::RandomPolygon() {
  std::mt19937& random = random_;
  const Clip& c = clip_;
  const auto in = [&](int64_t lo, int64_t hi) {
    return static_cast<int>(lo >= hi ? lo : lo + static_cast<int64_t>(random() % static_cast<uint64_t>(hi - lo + 1)));
  };
  std::vector<bgi::pointtype> p;
  const int kind = static_cast<int>(random() % 8);
  const int cx = in(c.x0 - 60, c.x1 + 60), cy = in(c.y0 - 60, c.y1 + 60);
  switch (kind) {
    case 0:
    case 1: {
      // The quadrilateral of a thick oblique segment, its first point
      // repeated, as the plot's segments come.
      const int x2 = cx + in(-30, 30), y2 = cy + in(-30, 30), w = in(1, 6);
      if (std::abs(x2 - cx) > std::abs(y2 - cy))
        p = {{cx, cy + w}, {x2, y2 + w}, {x2, y2 - w}, {cx, cy - w}, {cx, cy + w}};
      else
        p = {{cx - w, cy}, {x2 - w, y2}, {x2 + w, y2}, {cx + w, cy}, {cx - w, cy}};
      break;
    }
    case 2: {
      // A few vertices near each other: slivers, points, horizontal edges.
      const int n = in(1, 6);
      for (int i = 0; i < n; ++i) p.push_back({cx + in(-4, 4), cy + in(-4, 4)});
      break;
    }
    case 3: {
      // Wholly beside the clip rectangle on one side.
      const int side = in(0, 3), n = in(3, 7);
      for (int i = 0; i < n; ++i) {
        int x = in(c.x0, c.x1), y = in(c.y0, c.y1);
        if (side == 0) x = static_cast<int>(c.x0) - in(1, 300);
        if (side == 1) x = static_cast<int>(c.x1) + in(1, 300);
        if (side == 2) y = static_cast<int>(c.y0) - in(1, 300);
        if (side == 3) y = static_cast<int>(c.y1) + in(1, 300);
        p.push_back({x, y});
      }
      break;
    }
    case 4: {
      // A pour of a few dozen vertices round a point, with a void.
      const double radius = in(5, 400);
      const int n = in(6, 40);
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = radius * (0.6 + 0.4 * (random() % 1000) / 1000.0);
        p.push_back({cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a))});
      }
      p.push_back(p.front());
      for (int i = 0; i < 5; ++i) {
        const double a = -2 * M_PI * i / 5;
        p.push_back({cx + static_cast<int>(0.2 * radius * std::cos(a)),
                     cy + static_cast<int>(0.2 * radius * std::sin(a))});
      }
      p.push_back(p[static_cast<std::size_t>(n) + 1]);
      p.push_back(p.front());
      break;
    }
    case 5: {
      // Far-flung vertices: edges that cross the screen from afar.
      const int n = in(3, 6);
      const int64_t far = int64_t{1} << in(11, 30);
      for (int i = 0; i < n; ++i) p.push_back({in(-far, far), in(-far, far)});
      break;
    }
    case 6: {
      // So many crossings per row that rows are filled column by column.
      const int n = 2 * in(40, 120);
      const double r0 = in(100, 600);
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = i % 2 ? r0 : r0 * 0.3;
        p.push_back({cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a))});
      }
      break;
    }
    default: {
      // Random vertices over and around the clip rectangle.
      const int n = in(3, 12);
      for (int i = 0; i < n; ++i)
        p.push_back({in(c.x0 - 200, c.x1 + 200), in(c.y0 - 200, c.y1 + 200)});
      break;
    }
  }
  return p;
}

TEST_P(RasterFill, RandomPolygonsMatchTheReference) {
  Begin(GetParam() ? 2201 : 2200);
  for (int k = 0; k < 8000; ++k) {
    NextViewport(k, 30);
    std::vector<bgi::pointtype> p = RandomPolygon();
    for (auto& v : p) {  // to viewport coordinates
      v.x = static_cast<int>(v.x - int64_t{l_});
      v.y = static_cast<int>(v.y - int64_t{t_});
    }
    const bool empty = Below(10) == 0;
    const uint8_t fill = static_cast<uint8_t>(Below(16)), ink = static_cast<uint8_t>(Below(16));
    const bool thick = Below(6) == 0, dotted = Below(6) == 0;
    bgi::setfillstyle(empty ? bgi::EMPTY_FILL : bgi::SOLID_FILL, fill);
    bgi::setbkcolor(3);
    bgi::setcolor(ink);
    bgi::setlinestyle(dotted ? bgi::DOTTED_LINE : bgi::SOLID_LINE, 0, thick ? bgi::THICK_WIDTH : bgi::NORM_WIDTH);
    Draw([&] { bgi::fillpoly(static_cast<int>(p.size()), p.data()); });
    rasterref::FillPoly(ref_, clip_, p, l_, t_, empty ? 3 : fill, ink, dotted ? 0xCCCC : 0xFFFF, thick);
    ASSERT_EQ(ref_.Difference(), "") << "polygon " << k << " of " << p.size()
                                     << " vertices, first " << p[0].x << "," << p[0].y
                                     << " viewport " << l_ << "," << t_;
  }
}

// bar fills the rectangle between its corners, given in either order, edges
// included, in the fill colour (the background colour for the empty fill).
TEST_P(RasterFill, RandomBarsMatchTheReference) {
  Begin(GetParam() ? 2301 : 2300);
  for (int k = 0; k < 6000; ++k) {
    NextViewport(k, 30);
    const auto corner = [&](int64_t lo, int64_t hi) {
      const int kind = Below(4);
      if (kind == 0) return static_cast<int>(lo - 1 - Below(3000));
      if (kind == 1) return static_cast<int>(hi + 1 + Below(3000));
      return static_cast<int>(lo - 20 + Below(static_cast<int>(std::max<int64_t>(hi - lo, 0)) + 41));
    };
    const int x1 = corner(clip_.x0, clip_.x1) - l_, x2 = corner(clip_.x0, clip_.x1) - l_;
    const int y1 = corner(clip_.y0, clip_.y1) - t_, y2 = corner(clip_.y0, clip_.y1) - t_;
    const bool empty = Below(8) == 0;
    const uint8_t fill = static_cast<uint8_t>(Below(16)), bk = static_cast<uint8_t>(Below(16));
    bgi::setbkcolor(bk);
    bgi::setfillstyle(empty ? bgi::EMPTY_FILL : bgi::SOLID_FILL, fill);
    Draw([&] { bgi::bar(x1, y1, x2, y2); });
    const int64_t top = std::max(std::min(y1, y2) + int64_t{t_}, clip_.y0);
    const int64_t bottom = std::min(std::max(y1, y2) + int64_t{t_}, clip_.y1);
    const int64_t left = std::max(std::min(x1, x2) + int64_t{l_}, clip_.x0);
    const int64_t right = std::min(std::max(x1, x2) + int64_t{l_}, clip_.x1);
    for (int64_t y = top; y <= bottom; ++y)
      for (int64_t x = left; x <= right; ++x) ref_.Put(x, y, empty ? bk : fill, false);
    ASSERT_EQ(ref_.Difference(), "") << "bar " << k << ": " << x1 << "," << y1 << " - " << x2
                                     << "," << y2 << " viewport " << l_ << "," << t_;
  }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, RasterFill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ega" : "Vga"; });

}  // namespace
