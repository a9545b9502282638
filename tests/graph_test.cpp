// Pixel tests of the graphics operations on the real framebuffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graph.h"
#include "platform/platform.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

class Graph : public ::testing::Test {
 protected:
  void Open(bool ega) {
    platform::Options o;
    o.headless = true;
    o.ega = ega;
    std::string error;
    ASSERT_TRUE(platform::Init(o, &error)) << error;
    int gd = bgi::DETECT, gm = 0;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  }
  void SetUp() override { Open(false); }
  void TearDown() override {
    bgi::closegraph();
    platform::Shutdown();
  }
  static int At(int x, int y) {
    const bgi::Screen& s = bgi::screen();
    return s.pixels[y * s.width + x];
  }
  // Screen pixels (x, y) that hold colour c.
  static Pixels Lit(int c = bgi::WHITE) {
    Pixels p;
    const bgi::Screen& s = bgi::screen();
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (s.pixels[y * s.width + x] == c) p.insert({x, y});
    return p;
  }
  static void Clear(int c = 0) {
    bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), true);
    bgi::setfillstyle(bgi::SOLID_FILL, c);
    bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
  }
  static size_t Count(int c) {
    const bgi::Screen& s = bgi::screen();
    size_t n = 0;
    for (int i = 0; i < s.width * s.height; ++i) n += s.pixels[i] == c;
    return n;
  }
  static std::vector<uint8_t> Snapshot() {
    const bgi::Screen& s = bgi::screen();
    return std::vector<uint8_t>(s.pixels, s.pixels + s.width * s.height);
  }
};

TEST_F(Graph, StartsInTheDocumentedState) {
  EXPECT_EQ(bgi::getmaxx(), 639);
  EXPECT_EQ(bgi::getmaxy(), 479);
  int xa = 0, ya = 0;
  bgi::getaspectratio(&xa, &ya);
  EXPECT_EQ(xa, 10000);
  EXPECT_EQ(ya, 10000);
  EXPECT_EQ(bgi::getcolor(), 15);
  EXPECT_EQ(bgi::getbkcolor(), 0);
  const int pal[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bgi::getpalettevalue(i), pal[i]);
  EXPECT_EQ(Count(0), 640u * 480u);
  EXPECT_TRUE(bgi::graphicsactive());
}

TEST_F(Graph, EgaScreenAndAspect) {
  TearDown();
  Open(true);
  EXPECT_EQ(bgi::getmaxx(), 639);
  EXPECT_EQ(bgi::getmaxy(), 349);
  EXPECT_EQ(bgi::screen().height, 350);
  int xa = 0, ya = 0;
  bgi::getaspectratio(&xa, &ya);
  EXPECT_EQ(xa, 7750);
  EXPECT_EQ(ya, 10000);
  bgi::putpixel(639, 349, 4);
  EXPECT_EQ(At(639, 349), 4);
}

TEST_F(Graph, FailedInitReportsItsCodeAndMessage) {
  bgi::closegraph();
  bgi::failnextinit(bgi::grNotDetected);
  int gd = bgi::DETECT, gm = 0;
  bgi::initgraph(&gd, &gm, "");
  const int code = bgi::graphresult();
  EXPECT_EQ(code, bgi::grNotDetected);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);  // reading resets it
  EXPECT_FALSE(bgi::graphicsactive());
  EXPECT_STREQ(bgi::grapherrormsg(code), "Graphics hardware not detected");
  EXPECT_STREQ(bgi::grapherrormsg(bgi::grOk), "No error");
  EXPECT_GE(bgi::registerbgidriver(bgi::EGAVGA_driver), 0);
  EXPECT_GE(bgi::registerbgifont(bgi::small_font), 0);
  // The next attempt is not affected.
  gd = bgi::DETECT;
  bgi::initgraph(&gd, &gm, "");
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
  EXPECT_EQ(gd, bgi::VGA);
  EXPECT_EQ(gm, bgi::VGAHI);
}

TEST_F(Graph, ClosegraphKeepsTheLastScreen) {
  bgi::putpixel(5, 6, 12);
  bgi::closegraph();
  EXPECT_FALSE(bgi::graphicsactive());
  EXPECT_EQ(At(5, 6), 12);
}

TEST_F(Graph, ScreenVersionChangesWithEveryDrawingCall) {
  uint64_t v = bgi::screenversion();
  bgi::putpixel(1, 1, 3);
  EXPECT_GT(bgi::screenversion(), v);
  v = bgi::screenversion();
  bgi::setpalette(3, 9);
  EXPECT_GT(bgi::screenversion(), v);
  v = bgi::screenversion();
  bgi::line(0, 0, 5, 5);
  EXPECT_GT(bgi::screenversion(), v);
}

TEST(GraphPalette, EgaValuesToRgb) {
  struct Case { int value; uint32_t rgb; } cases[] = {
      {0, 0x000000}, {1, 0x0000AA}, {2, 0x00AA00}, {4, 0xAA0000},
      {7, 0xAAAAAA}, {8, 0x000055}, {16, 0x005500}, {32, 0x550000},
      {20, 0xAA5500}, {56, 0x555555}, {57, 0x5555FF}, {62, 0xFFFF55},
      {63, 0xFFFFFF}, {60, 0xFF5555},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bgi::egacolorrgb(c.value), c.rgb) << c.value;
}

TEST_F(Graph, SetpaletteTakesEgaValuesAndRejectsOthers) {
  bgi::setpalette(1, 36);
  EXPECT_EQ(bgi::getpalettevalue(1), 36);
  EXPECT_EQ(bgi::screen().palette[1], 36);
  bgi::setpalette(1, 64);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  bgi::setpalette(16, 3);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  EXPECT_EQ(bgi::getpalettevalue(1), 36);
}

TEST_F(Graph, BarFillsBetweenCornersInAnyOrder) {
  const std::pair<int, int> corners[4][2] = {
      {{10, 20}, {14, 23}}, {{14, 23}, {10, 20}},
      {{14, 20}, {10, 23}}, {{10, 23}, {14, 20}}};
  for (const auto& c : corners) {
    Clear();
    bgi::setfillstyle(bgi::SOLID_FILL, 6);
    bgi::bar(c[0].first, c[0].second, c[1].first, c[1].second);
    Pixels want;
    for (int y = 20; y <= 23; ++y)
      for (int x = 10; x <= 14; ++x) want.insert({x, y});
    EXPECT_EQ(Lit(6), want);
  }
  // A bar has no outline and ignores XOR mode.
  Clear();
  bgi::setcolor(2);
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setfillstyle(bgi::SOLID_FILL, 6);
  bgi::bar(0, 0, 3, 3);
  bgi::bar(0, 0, 3, 3);
  EXPECT_EQ(Lit(6).size(), 16u);
  // EMPTY_FILL paints the background colour.
  bgi::setfillstyle(bgi::EMPTY_FILL, 6);
  bgi::bar(0, 0, 1, 1);
  EXPECT_EQ(Lit(6).size(), 12u);
}

TEST_F(Graph, LinesInEveryOctantJoinTheirEndpoints) {
  const std::pair<int, int> ends[] = {{30, 5},  {5, 30},  {-5, 30}, {-30, 5},
                                      {-30, -5}, {-5, -30}, {5, -30}, {30, -5},
                                      {20, 20}, {-20, 20}, {0, 17},  {-17, 0},
                                      {0, 0}};
  for (const auto& [dx, dy] : ends) {
    Clear();
    bgi::line(100, 100, 100 + dx, 100 + dy);
    const Pixels p = Lit();
    const size_t steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(p.size(), steps + 1) << dx << "," << dy;
    EXPECT_TRUE(p.count({100, 100}));
    EXPECT_TRUE(p.count({100 + dx, 100 + dy}));
    // One pixel per step of the major axis, each within half a pixel of
    // the ideal line.
    for (const auto& [x, y] : p) {
      const double cross = double(x - 100) * dy - double(y - 100) * dx;
      EXPECT_LE(std::abs(cross), 0.5 * std::max(std::abs(dx), std::abs(dy)) + 1e-9)
          << dx << "," << dy << " at " << x << "," << y;
    }
  }
}

TEST_F(Graph, RectangleOutlineWithCornersInAnyOrder) {
  for (auto [l, t, r, b] : {std::tuple{10, 10, 15, 13}, {15, 13, 10, 10}}) {
    Clear();
    bgi::rectangle(l, t, r, b);
    Pixels want;
    for (int x = 10; x <= 15; ++x) want.insert({x, 10}), want.insert({x, 13});
    for (int y = 10; y <= 13; ++y) want.insert({10, y}), want.insert({15, y});
    EXPECT_EQ(Lit(), want);
  }
}

TEST_F(Graph, XorTwiceRestoresTheScreen) {
  Clear();
  bgi::setfillstyle(bgi::SOLID_FILL, 5);
  bgi::bar(20, 20, 60, 60);
  const auto before = Snapshot();
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setcolor(15);
  const bgi::pointtype poly[] = {{5, 5}, {70, 30}, {40, 80}, {5, 5}};
  for (int pass = 0; pass < 2; ++pass) {
    bgi::line(0, 0, 90, 50);
    bgi::line(10, 70, 10, 70);
    bgi::rectangle(15, 15, 65, 65);
    bgi::rectangle(30, 30, 30, 40);  // degenerate: a vertical run
    bgi::rectangle(30, 30, 31, 31);
    bgi::drawpoly(4, poly);
    bgi::setlinestyle(bgi::DOTTED_LINE, 0, bgi::THICK_WIDTH);
    bgi::rectangle(25, 25, 27, 50);
    bgi::line(0, 90, 80, 60);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    if (pass == 0) {
      EXPECT_NE(Snapshot(), before);
    }
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Graph, XorRectangleTogglesEveryOutlinePixelOnce) {
  struct Case { int l, t, r, b, thickness; } cases[] = {
      {10, 10, 20, 16, 1}, {10, 10, 10, 16, 1}, {10, 10, 20, 10, 1},
      {10, 10, 10, 10, 1}, {10, 10, 11, 11, 1}, {10, 10, 20, 16, 3},
      {10, 10, 12, 12, 3}, {10, 10, 10, 30, 3}};
  for (const Case& c : cases) {
    Clear();
    bgi::setlinestyle(bgi::SOLID_LINE, 0, c.thickness);
    bgi::setwritemode(bgi::COPY_PUT);
    bgi::rectangle(c.l, c.t, c.r, c.b);
    const Pixels copy = Lit();
    Clear();
    bgi::setwritemode(bgi::XOR_PUT);
    bgi::rectangle(c.l, c.t, c.r, c.b);
    EXPECT_EQ(Lit(), copy) << c.l << "," << c.t << "," << c.r << "," << c.b;
    EXPECT_EQ(Count(0) + copy.size(), 640u * 480u);
  }
}

TEST_F(Graph, XorPolylineShowsItsJoints) {
  Clear();
  bgi::setwritemode(bgi::XOR_PUT);
  const bgi::pointtype open[] = {{10, 10}, {30, 10}, {30, 30}};
  bgi::drawpoly(3, open);
  EXPECT_EQ(At(10, 10), 15);
  EXPECT_EQ(At(30, 10), 15);
  EXPECT_EQ(At(30, 30), 15);
  EXPECT_EQ(Lit().size(), 41u);
  Clear();
  const bgi::pointtype closed[] = {{10, 10}, {30, 10}, {30, 30}, {10, 10}};
  bgi::drawpoly(4, closed);
  EXPECT_EQ(At(10, 10), 15);
  EXPECT_EQ(At(30, 10), 15);
}

TEST_F(Graph, LineStylesRepeatTheirSixteenBitPatterns) {
  struct Case { int style; unsigned pattern; uint16_t bits; } cases[] = {
      {bgi::SOLID_LINE, 0, 0xFFFF}, {bgi::DOTTED_LINE, 0, 0xCCCC},
      {bgi::CENTER_LINE, 0, 0xFC78}, {bgi::DASHED_LINE, 0, 0xF8F8},
      {bgi::USERBIT_LINE, 0x8001, 0x8001}, {bgi::USERBIT_LINE, 0x1A2B3, 0xA2B3}};
  for (const Case& c : cases) {
    for (bool vertical : {false, true}) {
      Clear();
      bgi::setlinestyle(c.style, c.pattern, bgi::NORM_WIDTH);
      if (vertical) {
        bgi::line(50, 10, 50, 49);
      } else {
        bgi::line(10, 50, 49, 50);
      }
      for (int i = 0; i < 40; ++i) {
        const bool want = (c.bits >> (15 - i % 16)) & 1;
        const int v = vertical ? At(50, 10 + i) : At(10 + i, 50);
        EXPECT_EQ(v == 15, want) << c.style << " pixel " << i;
      }
    }
  }
  bgi::setlinestyle(7, 0, bgi::NORM_WIDTH);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
}

TEST_F(Graph, ThickLinesAreThreeParallelLines) {
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
  bgi::line(10, 20, 30, 20);
  Pixels want;
  for (int x = 10; x <= 30; ++x)
    for (int y = 19; y <= 21; ++y) want.insert({x, y});
  EXPECT_EQ(Lit(), want);
  Clear();
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
  bgi::line(40, 10, 43, 30);  // steep: the copies sit left and right
  for (int y = 10; y <= 30; ++y) {
    int n = 0;
    for (int x = 35; x <= 50; ++x) n += At(x, y) == 15;
    EXPECT_EQ(n, 3) << y;
  }
}

// Viewport (100, 100)-(199, 149) with clipping inside a sentinel colour:
// whatever is drawn, nothing outside it changes.
class GraphClip : public Graph {
 protected:
  void SetUp() override {
    Graph::SetUp();
    Clear(9);
    bgi::setviewport(100, 100, 199, 149, true);
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    bgi::bar(0, 0, 99, 49);
    bgi::setfillstyle(bgi::SOLID_FILL, 14);
  }
  static void ExpectSentinelIntact() {
    const bgi::Screen& s = bgi::screen();
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const bool inside = x >= 100 && x <= 199 && y >= 100 && y <= 149;
        if (!inside && s.pixels[y * s.width + x] != 9) {
          ADD_FAILURE() << "pixel " << x << "," << y << " changed";
          return;
        }
      }
  }
};

TEST_F(GraphClip, CoordinatesAreViewportRelative) {
  bgi::putpixel(0, 0, 3);
  bgi::putpixel(99, 49, 3);
  EXPECT_EQ(At(100, 100), 3);
  EXPECT_EQ(At(199, 149), 3);
  EXPECT_EQ(bgi::getpixel(0, 0), 3);
  EXPECT_EQ(bgi::getpixel(-100, -100), 9);  // reads ignore the clip
  EXPECT_EQ(bgi::getpixel(100000, 0), 0);
  bgi::clearviewport();
  EXPECT_EQ(At(100, 100), 0);
  ExpectSentinelIntact();
}

TEST_F(GraphClip, PrimitivesCrossingEachEdgeStayInside) {
  bgi::putpixel(-1, 10, 15);
  bgi::putpixel(100, 10, 15);
  bgi::putpixel(10, -1, 15);
  bgi::putpixel(10, 50, 15);
  bgi::bar(-50, -50, 150, 20);
  bgi::bar(-50, 30, 150, 100);
  bgi::line(-20, 25, 120, 25);
  bgi::line(50, -20, 50, 80);
  bgi::line(-30, -40, 130, 90);
  bgi::rectangle(-5, -5, 104, 54);
  bgi::rectangle(10, 10, 200, 20);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
  bgi::rectangle(0, 0, 99, 49);
  bgi::line(0, 0, 99, 0);
  bgi::line(99, 0, 99, 49);
  ExpectSentinelIntact();
  EXPECT_EQ(At(100, 100), 15);
  EXPECT_EQ(At(199, 149), 15);
}

TEST_F(GraphClip, ClippedLinesKeepThePixelsOfTheWholeLine) {
  // The same lines drawn on the whole screen and in the viewport must agree
  // inside the viewport.
  std::srand(7);
  for (int k = 0; k < 300; ++k) {
    const int x1 = std::rand() % 900 - 130, y1 = std::rand() % 700 - 110;
    const int x2 = std::rand() % 900 - 130, y2 = std::rand() % 700 - 110;
    bgi::setviewport(0, 0, 639, 479, true);
    Clear();
    bgi::line(x1, y1, x2, y2);
    Pixels whole;
    for (const auto& p : Lit())
      if (p.first >= 100 && p.first <= 199 && p.second >= 100 && p.second <= 149)
        whole.insert(p);
    Clear();
    bgi::setviewport(100, 100, 199, 149, true);
    bgi::line(x1 - 100, y1 - 100, x2 - 100, y2 - 100);
    ASSERT_EQ(Lit(), whole) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST_F(GraphClip, ClippingOffDrawsOutsideTheViewportButNotOffScreen) {
  bgi::setviewport(100, 100, 199, 149, false);
  bgi::line(-200, 0, 1000, 0);
  EXPECT_EQ(At(0, 100), 15);
  EXPECT_EQ(At(639, 100), 15);
  EXPECT_EQ(Lit().size(), 640u);
}

TEST_F(Graph, FarAwayLineCostsWhatItDraws) {
  const uint64_t w0 = bgi::workcount();
  bgi::line(-1000000000, -1000000000, 1000000000, 1000000000);
  const uint64_t cost = bgi::workcount() - w0;
  Pixels want;
  for (int i = 0; i < 480; ++i) want.insert({i, i});
  EXPECT_EQ(Lit(), want);
  EXPECT_LT(cost, 2000u);
  Clear();
  bgi::line(INT_MIN, INT_MAX, INT_MAX, INT_MIN);
  bgi::line(INT_MIN, 5, INT_MAX, 5);
  Pixels row;
  for (const auto& p : Lit())
    if (p.second == 5) row.insert(p);
  EXPECT_EQ(row.size(), 640u);
}

}  // namespace
