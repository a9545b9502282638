// Lines and polylines on random cases, against the
// plain reference walk: every pixel the same, inside and outside the clip
// rectangle, whole or cut into bands of rows, in every style, thickness and
// write mode, on both screens.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graph.h"
#include "raster_reference.h"

namespace {

using rasterref::Clip;

struct Style {
  int style;
  unsigned user;
  bool thick;
  bool xorMode;
  uint8_t colour;

  uint16_t Pattern() const {
    switch (style) {
      case bgi::DOTTED_LINE: return 0xCCCC;
      case bgi::CENTER_LINE: return 0xFC78;
      case bgi::DASHED_LINE: return 0xF8F8;
      case bgi::USERBIT_LINE: return static_cast<uint16_t>(user);
      default: return 0xFFFF;
    }
  }
  void Apply() const {
    bgi::setlinestyle(style, user, thick ? bgi::THICK_WIDTH : bgi::NORM_WIDTH);
    bgi::setwritemode(xorMode ? bgi::XOR_PUT : bgi::COPY_PUT);
    bgi::setcolor(colour);
  }
};

class RasterLine : public rasterref::Screen, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { Open(GetParam()); }

  // Mostly solid copy-mode lines, as the plot draws them; the rest of every
  // kind.
  Style RandomStyle() {
    Style s{bgi::SOLID_LINE, 0xFFFF, false, false, static_cast<uint8_t>(1 + Below(15))};
    if (Below(3) == 0) s.style = Below(5);
    s.user = random_() & 0xFFFF;
    s.thick = Below(5) == 0;
    s.xorMode = Below(4) == 0;
    return s;
  }

  // A point relative to the viewport: inside the clip rectangle, near it,
  // far away or at the limits of the coordinates.
  bgi::pointtype RandomPoint(int kind) {
    const Clip& c = clip_;
    const auto in = [&](int64_t lo, int64_t hi) {
      return lo >= hi ? lo : lo + static_cast<int64_t>(random_() % static_cast<uint64_t>(hi - lo + 1));
    };
    int64_t x, y;
    switch (kind) {
      case 0:  // inside the clip rectangle
        x = in(c.x0, c.x1);
        y = in(c.y0, c.y1);
        break;
      case 1:  // around it, a few pixels either side of its edges
        x = in(c.x0 - 40, c.x1 + 40);
        y = in(c.y0 - 40, c.y1 + 40);
        break;
      case 2:  // anywhere on and well off the screen
        x = in(-2000, 2600);
        y = in(-2000, 2400);
        break;
      default:  // far away
        x = in(-(int64_t{1} << 30), int64_t{1} << 30);
        y = in(-(int64_t{1} << 30), int64_t{1} << 30);
        break;
    }
    return {static_cast<int>(x - l_), static_cast<int>(y - t_)};
  }
};

TEST_P(RasterLine, RandomLinesMatchTheReference) {
  Begin(GetParam() ? 1201 : 1200);
  for (int k = 0; k < 40000; ++k) {
    NextViewport(k, 40);
    const Style s = RandomStyle();
    s.Apply();
    const int kind = Below(8);
    const bgi::pointtype a = RandomPoint(kind % 4);
    bgi::pointtype b;
    if (kind < 4) {
      b = RandomPoint((kind + Below(2)) % 4);
    } else {
      // Short lines, and lines along an axis or a diagonal, from a.
      const int len = Below(kind == 4 ? 6 : 40);
      const int dir = Below(8);
      const int ddx = dir % 3 - 1, ddy = (dir / 3) % 3 - 1;
      b = kind == 7 ? bgi::pointtype{a.x + Below(25) - 12, a.y + Below(25) - 12}
                    : bgi::pointtype{a.x + ddx * len, a.y + ddy * len};
    }
    Draw([&] { bgi::line(a.x, a.y, b.x, b.y); });
    rasterref::StyledLine(ref_, clip_, int64_t{a.x} + l_, int64_t{a.y} + t_, int64_t{b.x} + l_,
                          int64_t{b.y} + t_, s.colour, s.xorMode, s.Pattern(), s.thick);
    ASSERT_EQ(ref_.Difference(), "") << "line " << k << ": " << a.x << "," << a.y << " - " << b.x
                                     << "," << b.y << " viewport " << l_ << "," << t_ << " style "
                                     << s.style << (s.thick ? " thick" : "")
                                     << (s.xorMode ? " xor" : "");
  }
}

// Polylines leave out the last pixel of every segment but the last (and of
// that one too when they close), so XOR outlines show their vertices.
TEST_P(RasterLine, RandomPolylinesMatchTheReference) {
  Begin(GetParam() ? 1301 : 1300);
  for (int k = 0; k < 2000; ++k) {
    NextViewport(k, 20);
    const Style s = RandomStyle();
    s.Apply();
    std::vector<bgi::pointtype> p;
    const int n = 2 + Below(6), kind = Below(3);
    for (int i = 0; i < n; ++i) p.push_back(RandomPoint(kind));
    if (Below(2)) p.push_back(p.front());
    Draw([&] { bgi::drawpoly(static_cast<int>(p.size()), p.data()); });
    const bool closed = p.front().x == p.back().x && p.front().y == p.back().y;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      const bool lastSegment = i + 2 == p.size();
      rasterref::StyledLine(ref_, clip_, int64_t{p[i].x} + l_, int64_t{p[i].y} + t_,
                            int64_t{p[i + 1].x} + l_, int64_t{p[i + 1].y} + t_, s.colour,
                            s.xorMode, s.Pattern(), s.thick, !lastSegment || closed);
    }
    ASSERT_EQ(ref_.Difference(), "") << "polyline " << k << " of " << p.size() << " points";
  }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, RasterLine, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ega" : "Vga"; });

}  // namespace
