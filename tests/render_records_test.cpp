// Pixels of single records against the drawing arithmetic, on a transform
// of one pixel per drawing unit (Y grows downward: y = 300 - Y).
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <string>

#include "render_fixture.h"

namespace {

using renderfix::At;
using renderfix::Box;
using renderfix::Lit;
using plotbuild::Plot;

// Drawing y of viewport row py with the fixture's transform.
constexpr int Y(int py) { return 300 - py; }

Plot Records() { return Plot(); }


TEST(ColorRecord, MapsPcadNumbersAndKeepsColourOtherwise) {
  struct Case { int number; int expected; } cases[] = {
      {1, 2},  {2, 4},  {3, 14}, {4, 1},  {5, 11}, {6, 13}, {7, 8},  {8, 2},
      {9, 6},  {10, 6}, {11, 9}, {12, 12}, {13, 5}, {14, 7}, {15, 10},
      // No entry: the colour chosen before stays (12 from the first record).
      {0, 12}, {16, 12}, {200, 12}, {255, 12},
  };
  for (const Case& c : cases) {
    renderfix::Begin(Records().Color(12).Color(c.number).FilledRect(10, Y(10), 12, Y(12)));
    renderfix::DrawAll();
    EXPECT_EQ(At(11, 11), c.expected) << "colour number " << c.number;
    EXPECT_EQ(bgi::getcolor(), c.expected) << "colour number " << c.number;
    EXPECT_EQ(pv::render.currentColor, c.expected);
  }
  EXPECT_EQ(pv::PlotColorMap(0), -1);
  EXPECT_EQ(pv::PlotColorMap(16), -1);
}

struct SegmentCase {
  const char* name;
  int x1, y1, x2, y2, width;
  Box box;                       // viewport pixels lit
  int column, columnTop, columnBottom;  // one column's lit span (-1: skip)
};

[[maybe_unused]] void ExpectColumn(int x, int top, int bottom, const char* name) {
  for (int y = top - 2; y <= bottom + 2; ++y)
    EXPECT_EQ(At(x, y) != 0, y >= top && y <= bottom) << name << " at " << x << "," << y;
}

TEST(SegmentRecord, VerticalStrokeWidenedOnTheEgaScreen) {
  // 640 x 350: aspect 7750 / 10000, e = trunc(5 * 10000 / 7750) = 6, while a
  // horizontal stroke of the same width keeps w = 5.
  renderfix::Begin(Records().Segment(100, Y(20), 100, Y(80), 10).Segment(150, Y(50), 200, Y(50), 10),
                   1.0, 0, 300, /*ega=*/true);
  ASSERT_EQ(bgi::getmaxy(), 349);
  renderfix::DrawAll();
  for (int x = 90; x <= 110; ++x) EXPECT_EQ(At(x, 50) != 0, x >= 94 && x <= 106) << x;
  for (int y = 40; y <= 60; ++y) EXPECT_EQ(At(175, y) != 0, y >= 45 && y <= 55) << y;
}

TEST(SegmentRecord, ClipSegmentsClampsOnlyAxisParallelStrokes) {
  struct Case { bool clip; int x1, y1, x2, y2; Box box; } cases[] = {
      // Plot window x 20..200, y 100..250 (rows 50..200).
      {true, 0, 120, 300, 120, {20, 120, 200, 120, 181}},
      {true, 50, 10, 50, 290, {50, 50, 50, 200, 151}},
      {false, 0, 120, 300, 120, {0, 120, 300, 120, 301}},
      // Oblique: drawn in full.
      {true, 0, 0, 300, 290, {0, 0, 300, 290, 301}},
  };
  for (const Case& c : cases) {
    renderfix::Begin(Records().Segment(c.x1, Y(c.y1), c.x2, Y(c.y2), 0));
    pv::view.clipSegments = c.clip;
    pv::view.plotLeft = 20;
    pv::view.plotRight = 200;
    pv::view.plotBottom = 100;
    pv::view.plotTop = 250;
    renderfix::DrawAll();
    EXPECT_EQ(Lit(), c.box) << c.clip << " " << c.x1 << "," << c.y1;
  }
}

TEST(RectRecord, FourBars) {
  // Width 0: four one-pixel sides.
  renderfix::Begin(Records().Rect(10, Y(10), 50, Y(40), 0));
  renderfix::DrawAll();
  EXPECT_EQ(Lit(), (Box{10, 10, 50, 40, 2 * 41 + 2 * 29}));
  EXPECT_EQ(At(30, 25), 0);

  // w = 2: each side a bar 5 pixels across, centred on the side.
  renderfix::Begin(Records().Rect(10, Y(10), 50, Y(40), 4));
  renderfix::DrawAll();
  EXPECT_EQ(Lit(), (Box{8, 8, 52, 42, 45 * 35 - 35 * 25}));
  EXPECT_EQ(At(13, 25), 0);
  EXPECT_NE(At(12, 25), 0);
}

TEST(FilledRectRecord, BarWithCornersInAnyOrder) {
  renderfix::Begin(Records().Words({0x80A6, 0x7777, 50, Y(40), 10, Y(10)}));
  renderfix::DrawAll();
  EXPECT_EQ(Lit(), (Box{10, 10, 50, 40, 41 * 31}));
}

TEST(ArcRecord, Angles) {
  struct Case { int dx, dy, angle; } cases[] = {
      {100, 0, 0},    {0, 100, 90},   {-100, 0, 180}, {0, -100, 270},
      {0, 0, 270},    {-100, -1, 180}, {100, -1, 0},  {-100, 1, 180},
      {100, 100, 45}, {-100, 100, 135}, {-100, -100, 225}, {100, -100, 315},
      {1, 1000, 89},  {-1, 1000, 91},  {1000, 577, 29},
      // 32-bit differences: far-apart points keep their direction.
      {-65535, 0, 180}, {65535, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pv::ArcAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

}  // namespace
