// The fit of the ViewWindow into the DrawingArea and the two conversions,
// on the 480-line and the 350-line screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "headless_run.h"
#include "input/view_state.h"
#include "input/view_transform.h"

namespace {

using pv::view;
using pv::xform;

// Inclusive or exclusive edges matter here: sizes are taken as right minus left and bottom minus
// top. maxY is the last screen row, so 479 stands for 480 lines.
struct Screen {
  int16_t left, top, right, bottom;
  uint16_t aspectX, aspectY;
  int maxY;
};
// Square pixels, with an area of 609 by 412.
constexpr Screen kVga{5, 43, 614, 455, 10000, 10000, 479};
// Here the area is 609 by 299 and the aspect ratio is 0.775, so the horizontal and vertical
// factors differ.
constexpr Screen kEga{5, 32, 614, 331, 7750, 10000, 349};

// The tests share the global view and xform: FirstPass fills the inputs, a test changes some of
// them, and Compute derives the window, the base factors and xform, which ToPixel and FromPixel
// then read. A changed input shows in a conversion only after the next Compute.
class ViewTransformTest : public ::testing::Test {
 protected:
  // FirstPass sets neither zoom nor the scroll positions, so the expected numbers need zoom 1 and
  // both scrolls at 0.5 after this call.
  void SetUp() override { testrun::StartHeadless(""); }

  // The state of a first pass over a plot window on the given screen.
  void FirstPass(const Screen& s, int16_t l, int16_t b, int16_t r, int16_t t) {
    view.areaLeft = s.left;
    view.areaTop = s.top;
    view.areaRight = s.right;
    view.areaBottom = s.bottom;
    view.areaWidth = s.right - s.left;
    view.areaHeight = s.bottom - s.top;
    view.aspectX = s.aspectX;
    view.aspectY = s.aspectY;
    view.plotLeft = l;
    view.plotBottom = b;
    view.plotRight = r;
    view.plotTop = t;
    // With keepView false, Compute takes the window from the plot corners. Tests that move the
    // window by hand set it to true first, or their edges would be overwritten.
    view.keepView = false;
    view.recomputeScale = true;
    maxY = s.maxY;
  }
  void Compute() { pv::ComputeViewFor(maxY); }
  int maxY = 479;
};

TEST_F(ViewTransformTest, WorkedExampleOnTheVgaScreen) {
  FirstPass(kVga, 0, 0, 8000, 6592);
  Compute();
  EXPECT_EQ(view.viewLeft, 0);
  EXPECT_EQ(view.viewBottom, 0);
  EXPECT_EQ(view.viewRight, 8000);
  EXPECT_EQ(view.viewTop, 6592);
  // The width would allow 609 / 8000 = 0.076, the height only 412 / 6592 = 0.0625, so the height
  // decides.
  EXPECT_DOUBLE_EQ(view.baseKx, 0.0625);
  EXPECT_DOUBLE_EQ(view.baseKy, 0.0625);
  EXPECT_DOUBLE_EQ(view.baseKw, 0.0625);
  EXPECT_DOUBLE_EQ(xform.kx, 0.0625);
  EXPECT_DOUBLE_EQ(xform.ky, 0.0625);
  EXPECT_DOUBLE_EQ(xform.kw, 0.0625);
  EXPECT_EQ(xform.originX, 0);
  EXPECT_EQ(xform.originY, 6592);

  const pv::Pixel p = pv::ToPixel(2000, 1000);
  EXPECT_EQ(p.x, 125);
  EXPECT_EQ(p.y, 349);  // trunc(349.5)
  // FromPixel takes screen coordinates, while ToPixel gives them relative to the area. Here (130,
  // 392) less the corner (5, 43) is (125, 349), and y = 6592 - 349 * 16 = 1008. The half pixel cut
  // off by ToPixel is why 1000 does not come back.
  const pv::DrawingPoint d = pv::FromPixel(130, 392);
  EXPECT_DOUBLE_EQ(d.x, 2000);
  EXPECT_DOUBLE_EQ(d.y, 1008);

  const pv::Pixel lowerLeft = pv::ToPixel(0, 0);
  const pv::Pixel upperRight = pv::ToPixel(8000, 6592);
  EXPECT_EQ(lowerLeft.x, 0);
  EXPECT_EQ(lowerLeft.y, 412);
  EXPECT_EQ(upperRight.x, 500);
  EXPECT_EQ(upperRight.y, 0);

  // A scroll of 1 moves the origin by half the window width, 8000 / 2 = 4000.
  view.hScroll = 1;
  view.keepView = true;
  Compute();
  EXPECT_EQ(xform.originX, 4000);

  view.hScroll = 0.5;
  view.zoom = 2;
  Compute();
  EXPECT_DOUBLE_EQ(xform.kx, 0.125);
  const pv::Pixel z = pv::ToPixel(2000, 1000);
  EXPECT_EQ(z.x, 250);
  EXPECT_EQ(z.y, 699);
}

TEST_F(ViewTransformTest, WorkedExampleOnTheEgaScreen) {
  FirstPass(kEga, 0, 0, 8000, 6592);
  Compute();
  // The height is first stretched to square-pixel units, then fitted. The vertical factor is this
  // k times 0.775, which brings 6592 units back to about 299 rows.
  const double k = 386.0 / 6592.0;  // round(299 * 10000 / 7750) = 386
  EXPECT_DOUBLE_EQ(view.baseKx, k);
  EXPECT_DOUBLE_EQ(view.baseKy, k * 7750 / 10000);
  EXPECT_DOUBLE_EQ(view.baseKw, view.baseKy);
  EXPECT_DOUBLE_EQ(xform.kw, xform.ky);
  EXPECT_EQ(xform.originX, 0);
  EXPECT_EQ(xform.originY, 6592);
  // The plot fills the area's height: its top on row 0, its bottom on 299.
  EXPECT_EQ(pv::ToPixel(0, 6592).y, 0);
  EXPECT_EQ(pv::ToPixel(0, 0).y, 299);
  EXPECT_EQ(pv::ToPixel(8000, 0).x, static_cast<int>(8000 * k));
}

// On the square-pixel screen both factors are equal and the choice would not show, hence the EGA
// aspect with both values of maxY.
TEST_F(ViewTransformTest, WidthsFollowTheVerticalFactorOnlyOnShortScreens) {
  // Same non-square aspect; only the number of lines decides.
  FirstPass(kEga, 0, 0, 8000, 6592);
  maxY = 479;
  Compute();
  EXPECT_DOUBLE_EQ(view.baseKw, view.baseKx);
  EXPECT_NE(xform.kw, xform.ky);
  maxY = 349;
  Compute();
  EXPECT_DOUBLE_EQ(view.baseKw, view.baseKy);
}

TEST_F(ViewTransformTest, TheSmallerFitWins) {
  struct Case {
    const char* what;
    int16_t areaRight, areaBottom;
    int16_t plotRight, plotTop;
    double k;
  } cases[] = {
      {"wide plot fitted by its width", 614, 455, 16000, 2000, 609.0 / 16000},
      {"tall plot fitted by its height", 614, 455, 2000, 16000, 412.0 / 16000},
      {"equal fits", 405, 443, 4000, 4000, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s = kVga;
    s.right = c.areaRight;
    s.bottom = c.areaBottom;
    FirstPass(s, 0, 0, c.plotRight, c.plotTop);
    Compute();
    EXPECT_DOUBLE_EQ(view.baseKx, c.k);
    EXPECT_DOUBLE_EQ(xform.kx, xform.ky);
  }
}

TEST_F(ViewTransformTest, ScrollPositionsMoveByHalfTheWindow) {
  // Odd sizes: the halves are truncated (hx = 4000, hy = 3000).
  FirstPass(kVga, 100, 200, 8101, 6201);
  struct Case {
    double h, v;
    double originX, originY;
  } cases[] = {
      {0.5, 0.5, 100, 6201},
      {0, 0.5, 100 - 4000, 6201},
      {1, 0.5, 100 + 4000, 6201},
      {0.5, 0, 100, 6201 + 3000},
      {0.5, 1, 100, 6201 - 3000},
  };
  for (const auto& c : cases) {
    view.hScroll = c.h;
    view.vScroll = c.v;
    Compute();
    EXPECT_EQ(xform.originX, c.originX) << c.h;
    EXPECT_EQ(xform.originY, c.originY) << c.v;
  }
}

TEST_F(ViewTransformTest, ZoomKeepsTheTopLeftCornerAndScalesAboutIt) {
  FirstPass(kVga, 0, 0, 8000, 6592);
  Compute();
  const pv::Pixel corner1 = pv::ToPixel(0, 6592);
  const pv::Pixel middle1 = pv::ToPixel(4000, 3296);
  view.keepView = true;
  view.zoom = 2;
  Compute();
  const pv::Pixel corner2 = pv::ToPixel(0, 6592);
  const pv::Pixel middle2 = pv::ToPixel(4000, 3296);
  EXPECT_EQ(corner2.x, corner1.x);
  EXPECT_EQ(corner2.y, corner1.y);
  // The middle goes from (250, 206) to (500, 412), since distances from the top left corner
  // double.
  EXPECT_EQ(middle2.x, 2 * middle1.x);
  EXPECT_EQ(middle2.y, 2 * middle1.y);
}

TEST_F(ViewTransformTest, TruncationIsTowardZero) {
  FirstPass(kVga, 0, 0, 8000, 6592);
  Compute();
  // Less than one pixel (16 units) left of and below the origin.
  EXPECT_EQ(pv::ToPixel(-15, 6592 + 15).x, 0);
  EXPECT_EQ(pv::ToPixel(-15, 6592 + 15).y, 0);
  EXPECT_EQ(pv::ToPixel(-16, 6592).x, -1);
  EXPECT_EQ(pv::ToPixel(15, 6592 - 15).x, 0);
}

TEST_F(ViewTransformTest, SelectionScalesRelativeToItsOwnFit) {
  FirstPass(kVga, 0, 0, 8000, 6592);
  Compute();
  // A selection of the right half: shown fitted at zoom = selectionZoom.
  view.viewLeft = 4000;
  view.viewRight = 8000;
  view.viewBottom = 0;
  view.viewTop = 3296;
  view.selectionZoom = 2;
  view.zoom = 2;
  view.keepView = true;
  Compute();
  // The window is now 4000 by 3296, and 412 / 3296 = 0.125 is less than 609 / 4000. The scale
  // applied is the base factor times zoom / selectionZoom, here 2 / 2 = 1, and 4 / 2 = 2 further
  // down.
  EXPECT_DOUBLE_EQ(view.baseKx, 412.0 / 3296);
  EXPECT_DOUBLE_EQ(xform.kx, view.baseKx);
  EXPECT_EQ(xform.originX, 4000);
  EXPECT_EQ(xform.originY, 3296);
  view.zoom = 4;
  Compute();
  EXPECT_DOUBLE_EQ(xform.kx, 2 * view.baseKx);
}

TEST_F(ViewTransformTest, BorderPanBeforeAnySelectionKeepsTheScale) {
  FirstPass(kVga, 0, 0, 8000, 6592);
  Compute();
  const double kx = xform.kx;
  // A left pan of trunc(8000 / 1.2) with the base factors kept.
  view.viewLeft -= 6666;
  // Both edges move by the same amount, so the width stays 8000 and the origin follows the left
  // edge.
  view.viewRight -= 6666;
  view.keepView = true;
  view.recomputeScale = false;
  Compute();
  EXPECT_DOUBLE_EQ(xform.kx, kx);
  EXPECT_EQ(xform.originX, -6666);
}

TEST_F(ViewTransformTest, HomeResetsTheWindowButKeepsSelectionZoom) {
  FirstPass(kVga, 0, 0, 8000, 6592);
  view.viewLeft = 1000;
  view.viewRight = 2000;
  view.viewBottom = 500;
  view.viewTop = 900;
  view.selectionZoom = 8;
  view.zoom = 1;
  view.keepView = false;
  Compute();
  EXPECT_EQ(view.viewLeft, 0);
  EXPECT_EQ(view.viewRight, 8000);
  EXPECT_EQ(view.viewBottom, 0);
  EXPECT_EQ(view.viewTop, 6592);
  // Dividing by the kept selectionZoom of 8 would give 0.0078. With keepView false that ratio must
  // not enter the scale.
  EXPECT_DOUBLE_EQ(xform.kx, 0.0625);
  EXPECT_EQ(view.selectionZoom, 8);
}

TEST_F(ViewTransformTest, WindowsWiderThan16BitsDoNotWrap) {
  FirstPass(kVga, -30000, -20000, 30000, 20000);
  Compute();
  // 60000 does not fit in 16 signed bits and would wrap to -5536, although each corner fits by
  // itself.
  EXPECT_EQ(view.viewRight - view.viewLeft, 60000);
  EXPECT_DOUBLE_EQ(view.baseKx, 609.0 / 60000);
  EXPECT_EQ(xform.originX, -30000);
  EXPECT_EQ(xform.originY, 20000);
  EXPECT_EQ(pv::ToPixel(30000, -20000).x, static_cast<int>(60000 * 609.0 / 60000));
  view.hScroll = 1;
  Compute();
  EXPECT_EQ(xform.originX, 0);
  // Repeated pans far beyond 16 bits keep their distance.
  view.keepView = true;
  view.recomputeScale = false;
  for (int i = 0; i < 10; ++i) {
    view.viewLeft += 50000;
    view.viewRight += 50000;
  }
  view.hScroll = 0.5;
  Compute();
  EXPECT_EQ(xform.originX, -30000 + 500000);
}

TEST_F(ViewTransformTest, DegenerateWindowsGiveFiniteViews) {
  struct Case {
    const char* what;
    int16_t l, b, r, t;
  } cases[] = {
      {"zero width", 100, 0, 100, 500},
      {"zero height", 0, 300, 500, 300},
      {"a single point", 7, 7, 7, 7},
      {"missing header words", 0x1A1A, 0x1A1A, 0x1A1A, 0x1A1A},
      {"inverted", 8000, 6592, 0, 0},
      {"extreme corners", -32768, -32768, 32767, 32767},
  };
  for (const Screen* s : {&kVga, &kEga}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      FirstPass(*s, c.l, c.b, c.r, c.t);
      Compute();
      for (double f : {view.baseKx, view.baseKy, view.baseKw, xform.kx, xform.ky,
                       xform.kw, xform.originX, xform.originY})
        EXPECT_TRUE(std::isfinite(f));
      // Going back from pixels divides by the factors, so a factor of zero would show up here as
      // an infinite or undefined coordinate.
      const pv::DrawingPoint d = pv::FromPixel(320, 240);
      EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
    }
  }
  // A zero-width window is fitted as one drawing unit wide.
  FirstPass(kVga, 100, 0, 100, 500);
  Compute();
  // The width of 1 would allow a factor of 609, so the height decides with 412 / 500 = 0.824.
  EXPECT_DOUBLE_EQ(view.baseKx, 412.0 / 500);
  FirstPass(kVga, 0, 300, 500, 300);
  Compute();
  EXPECT_DOUBLE_EQ(view.baseKx, 609.0 / 500);
}

// Converting a double outside the range of int is undefined in C++, so the value has to be limited
// before the cast. 2147483648 is the first whole number above the int range. NaN fails every
// ordered comparison, so limits alone need not catch it.
TEST(TruncPixelTest, TruncatesTowardZeroWithinLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int out;
  } cases[] = {
      {0.7, 0},         {-0.7, 0},          {349.5, 349},
      {-349.5, -349},   {1e300, 1 << 30},   {-1e300, -(1 << 30)},
      {inf, 1 << 30},   {-inf, -(1 << 30)}, {nan, 0},
      {2147483648.0, 1 << 30},
  };
  for (const Case& c : cases) EXPECT_EQ(pv::TruncPixel(c.in), c.out) << c.in;
}

TEST_F(ViewTransformTest, FarAwayPointsStayFarAway) {
  FirstPass(kVga, 0, 0, 10, 10);
  // The zoom pushes the products far past the int range. The limit has to keep the sign, so that a
  // point left of or above the view does not land on the opposite side.
  view.zoom = 1e9;
  view.keepView = true;
  Compute();
  const pv::Pixel p = pv::ToPixel(-32768, 32767);
  EXPECT_EQ(p.x, -(1 << 30));
  EXPECT_EQ(p.y, -(1 << 30));
  const pv::Pixel q = pv::ToPixel(32767, -32768);
  EXPECT_EQ(q.x, 1 << 30);
  EXPECT_EQ(q.y, 1 << 30);
}

}  // namespace
