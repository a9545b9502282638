// Pixel tests of the graphics operations on the real framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "render/stroke_font.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Fixture that gives each test a fresh headless platform with a graphics mode open, and shuts both
// down afterwards. Tests draw through the bgi calls, which share one global state (viewport, fill,
// line and text styles, colours, write mode), then judge the result from the colour indices in the
// framebuffer. The helpers read bgi::screen() directly with absolute coordinates, so a viewport
// left behind by a test does not shift what they report.
class Graph : public ::testing::Test {
 protected:
  // Fatal assertions leave only this function. In SetUp that also makes gtest skip the test body,
  // but a test that calls Open itself carries on after a failure here. The mode is detected, so
  // the ega option alone decides between the 480-row and the 350-row screen.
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
  // Closes graphics before the platform beneath it. Tests that switch screens call this themselves
  // and then Open again, so the final automatic call still has one platform to shut down. Some
  // tests have already closed graphics by then, so closegraph has to bear a second call.
  void TearDown() override {
    bgi::closegraph();
    platform::Shutdown();
  }
  // Takes absolute screen coordinates and checks no bounds. Pixels lie row after row, so (639,
  // 349) on the EGA screen is index 349 * 640 + 639 = 223999, the last of 224000.
  static int At(int x, int y) {
    const bgi::Screen& s = bgi::screen();
    return s.pixels[y * s.width + x];
  }
  // Screen pixels (x, y) that hold colour c.
  static Pixels Lit(int c = bgi::WHITE) {
    // A set compares equal whatever order the pixels were drawn in, and a pixel painted twice
    // counts once.
    Pixels p;
    const bgi::Screen& s = bgi::screen();
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (s.pixels[y * s.width + x] == c) p.insert({x, y});
    return p;
  }
  // Filling the whole screen needs the whole viewport, so this leaves the full viewport and a
  // solid fill of colour c behind. Callers have to set their own viewport and fill style after it,
  // not before. Write mode and line style stay as they were; the fill still works in XOR mode
  // because bar ignores that mode.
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
  // Copies the pixels, because the screen's own buffer changes with the next drawing call. Only
  // colour indices are kept, so a palette change does not show in a comparison.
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
  // EGA colour values, not RGB: entry 6 holds 20, which converts to 0xAA5500, and entries 8 to 15
  // hold 56 to 63.
  const int pal[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bgi::getpalettevalue(i), pal[i]);
  EXPECT_EQ(Count(0), 640u * 480u);
  EXPECT_TRUE(bgi::graphicsactive());
}

TEST_F(Graph, EgaScreenAndAspect) {
  // SetUp has already opened the 480-row screen, so it is shut down before the platform starts
  // again with the EGA option. The fixture's own TearDown then closes the second one.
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
  // Arms a failure for the next initgraph alone; the second attempt below has to succeed with no
  // further preparation.
  bgi::failnextinit(bgi::grNotDetected);
  int gd = bgi::DETECT, gm = 0;
  bgi::initgraph(&gd, &gm, "");
  // Kept in a variable because the message is looked up after the result has already been reset by
  // reading it.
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
  // Both variables are outputs as well as inputs: a failed call leaves its error code in gd, so gd
  // is set to DETECT again before this retry, which then reports the driver and mode it found.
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
  // The version only has to grow, by any amount, so the tests compare with greater-than and take a
  // new reading before each call. A palette change counts too, although it alters no pixel index.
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

// Needs no open screen, hence no fixture. Bits 1, 2 and 4 add 0xAA to blue, green and red, and
// bits 8, 16 and 32 add 0x55 to the same channels. For example 20 = 16 + 4 gives 0x005500 +
// 0xAA0000 = 0xAA5500, and 63 sets all six bits for 0xFFFFFF.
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
  // Values run from 0 to 63 and entries from 0 to 15, so 64 and entry 16 are each the first one
  // out of range. Reading the result after each call resets it, so the second error can only come
  // from the second call. The earlier value 36 has to survive both.
  bgi::setpalette(1, 64);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  bgi::setpalette(16, 3);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  EXPECT_EQ(bgi::getpalettevalue(1), 36);
}

TEST_F(Graph, BarFillsBetweenCornersInAnyOrder) {
  // The same 5 by 4 block named from each of its four corners; both corner pixels belong to it.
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
  // If bar obeyed XOR mode, this second call would wipe out the first. All 4 x 4 = 16 pixels have
  // to remain in the fill colour, which also rules out an outline in colour 2.
  bgi::bar(0, 0, 3, 3);
  EXPECT_EQ(Lit(6).size(), 16u);
  // EMPTY_FILL paints the background colour.
  bgi::setfillstyle(bgi::EMPTY_FILL, 6);
  // Clears a 2 x 2 corner of the block, leaving 16 - 4 = 12 pixels of colour 6.
  bgi::bar(0, 0, 1, 1);
  EXPECT_EQ(Lit(6).size(), 12u);
}

TEST_F(Graph, LinesInEveryOctantJoinTheirEndpoints) {
  // Eight directions off the axes, two exact diagonals, one vertical, one horizontal, and a line
  // of zero length that must still draw its single pixel.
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
      // The cross product divided by the longer extent is the distance from the ideal line along
      // the shorter axis. For the line (30, 5), pixel (115, 102) gives 15 * 5 - 2 * 30 = 15,
      // exactly the limit 0.5 * 30: the ideal row is 102.5, so either neighbouring row is
      // accepted.
      const double cross = double(x - 100) * dy - double(y - 100) * dx;
      EXPECT_LE(std::abs(cross), 0.5 * std::max(std::abs(dx), std::abs(dy)) + 1e-9)
          << dx << "," << dy << " at " << x << "," << y;
    }
  }
}

TEST_F(Graph, RectangleOutlineWithCornersInAnyOrder) {
  // The same rectangle from its top left and from its bottom right corner.
  for (auto [l, t, r, b] : {std::tuple{10, 10, 15, 13}, {15, 13, 10, 10}}) {
    Clear();
    bgi::rectangle(l, t, r, b);
    Pixels want;
    // Corner pixels are inserted by both loops and the set absorbs the repeats, leaving 2 * 6 + 2
    // * 4 - 4 = 16 pixels.
    for (int x = 10; x <= 15; ++x) want.insert({x, 10}), want.insert({x, 13});
    for (int y = 10; y <= 13; ++y) want.insert({10, y}), want.insert({15, y});
    EXPECT_EQ(Lit(), want);
  }
}

TEST_F(Graph, XorTwiceRestoresTheScreen) {
  Clear();
  bgi::setfillstyle(bgi::SOLID_FILL, 5);
  // A block of another colour under the shapes makes the XOR work over two different backgrounds,
  // and the shapes cross its border.
  bgi::bar(20, 20, 60, 60);
  const auto before = Snapshot();
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setcolor(15);
  const bgi::pointtype poly[] = {{5, 5}, {70, 30}, {40, 80}, {5, 5}};
  // Both passes must draw exactly the same shapes in the same styles, since each pixel returns to
  // its old value only when toggled an even number of times. That is why the solid, one-pixel
  // style is restored at the end of a pass.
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
      // Without this check the test would also pass if nothing were drawn at all.
      EXPECT_NE(Snapshot(), before);
    }
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Graph, XorRectangleTogglesEveryOutlinePixelOnce) {
  // Includes outlines that collapse to a column, a row or a single pixel, and thick ones whose
  // opposite sides overlap. With thickness 3, the sides at columns 10 and 12 of the fifth shape
  // from the start cover 9 to 11 and 11 to 13, so column 11 belongs to both.
  struct Case { int l, t, r, b, thickness; } cases[] = {
      {10, 10, 20, 16, 1}, {10, 10, 10, 16, 1}, {10, 10, 20, 10, 1},
      {10, 10, 10, 10, 1}, {10, 10, 11, 11, 1}, {10, 10, 20, 16, 3},
      {10, 10, 12, 12, 3}, {10, 10, 10, 30, 3}};
  for (const Case& c : cases) {
    Clear();
    bgi::setlinestyle(bgi::SOLID_LINE, 0, c.thickness);
    bgi::setwritemode(bgi::COPY_PUT);
    bgi::rectangle(c.l, c.t, c.r, c.b);
    // Copy mode shows the true outline however often a pixel is written. In XOR mode a pixel
    // written twice goes back to 0, so equal sets mean that overlaps and corners were toggled an
    // odd number of times.
    const Pixels copy = Lit();
    Clear();
    bgi::setwritemode(bgi::XOR_PUT);
    bgi::rectangle(c.l, c.t, c.r, c.b);
    EXPECT_EQ(Lit(), copy) << c.l << "," << c.t << "," << c.r << "," << c.b;
    // Outline and background together make up the whole screen, so no pixel may hold a third
    // colour.
    EXPECT_EQ(Count(0) + copy.size(), 640u * 480u);
  }
}

TEST_F(Graph, XorPolylineShowsItsJoints) {
  Clear();
  bgi::setwritemode(bgi::XOR_PUT);
  // Two segments of 21 pixels share the joint (30, 10). If both toggled it, the joint would
  // vanish; drawn once, it leaves 21 + 21 - 1 = 41 pixels.
  const bgi::pointtype open[] = {{10, 10}, {30, 10}, {30, 30}};
  bgi::drawpoly(3, open);
  EXPECT_EQ(At(10, 10), 15);
  EXPECT_EQ(At(30, 10), 15);
  EXPECT_EQ(At(30, 30), 15);
  EXPECT_EQ(Lit().size(), 41u);
  Clear();
  // Here the first vertex is also the last, so the start pixel is at risk of being toggled a
  // second time when the contour returns to it.
  const bgi::pointtype closed[] = {{10, 10}, {30, 10}, {30, 30}, {10, 10}};
  bgi::drawpoly(4, closed);
  EXPECT_EQ(At(10, 10), 15);
  EXPECT_EQ(At(30, 10), 15);
}

TEST_F(Graph, LineStylesRepeatTheirSixteenBitPatterns) {
  // The last two entries use the caller's own pattern. Only its low sixteen bits count, so 0x1A2B3
  // must draw as 0xA2B3.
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
        // The pattern starts at its highest bit on the first pixel of the line and repeats after
        // sixteen. With 0x8001, the lit pixels among the 40 are 0, 15, 16, 31 and 32.
        const bool want = (c.bits >> (15 - i % 16)) & 1;
        const int v = vertical ? At(50, 10 + i) : At(10 + i, 50);
        EXPECT_EQ(v == 15, want) << c.style << " pixel " << i;
      }
    }
  }
  // An unknown style is reported as an error through graphresult.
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
    // The window of columns 35 to 50 is wider than the line with its copies, so a stray pixel
    // nearby would raise the count above three.
    for (int x = 35; x <= 50; ++x) n += At(x, y) == 15;
    EXPECT_EQ(n, 3) << y;
  }
}

// Viewport (100, 100)-(199, 149) with clipping inside a sentinel colour:
// whatever is drawn, nothing outside it changes.
class GraphClip : public Graph {
 protected:
  // The order matters: Clear works on the full viewport and paints the sentinel everywhere, then
  // the small viewport is set and its 100 by 50 interior blanked in relative coordinates. Fill
  // colour 14 is left ready for the tests. A later Clear wipes out both the sentinel and the
  // viewport.
  void SetUp() override {
    Graph::SetUp();
    Clear(9);
    bgi::setviewport(100, 100, 199, 149, true);
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    bgi::bar(0, 0, 99, 49);
    bgi::setfillstyle(bgi::SOLID_FILL, 14);
  }
  // Stops at the first changed pixel, so a shape that leaks gives one message instead of
  // thousands. The failure is not fatal and the test goes on.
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
  // Relative (-100, -100) is the absolute corner (0, 0), which holds the sentinel. Beyond the
  // screen itself the next read gives 0.
  EXPECT_EQ(bgi::getpixel(-100, -100), 9);  // reads ignore the clip
  EXPECT_EQ(bgi::getpixel(100000, 0), 0);
  bgi::clearviewport();
  EXPECT_EQ(At(100, 100), 0);
  ExpectSentinelIntact();
}

TEST_F(GraphClip, PrimitivesCrossingEachEdgeStayInside) {
  // Relative coordinates inside run from 0 to 99 and 0 to 49, so -1, 100 and 50 are the nearest
  // positions just outside each edge.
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
  // A thick outline on the very border has its outer copies one pixel outside the viewport; those
  // must be cut while the inner ones stay.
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
  // The fixed seed repeats the same sequence of lines on a given library. Endpoints range from
  // -130 to 769 and from -110 to 589, beyond every side of the screen. Restarting a line from a
  // rounded point on the clip border would shift its later pixels, which is what this comparison
  // catches.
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
    // Set after Clear, which resets the viewport. The line is then shifted by the viewport's
    // origin so that it covers the same absolute pixels.
    bgi::setviewport(100, 100, 199, 149, true);
    bgi::line(x1 - 100, y1 - 100, x2 - 100, y2 - 100);
    ASSERT_EQ(Lit(), whole) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST_F(GraphClip, ClippingOffDrawsOutsideTheViewportButNotOffScreen) {
  bgi::setviewport(100, 100, 199, 149, false);
  // Row 0 is relative to the viewport even without clipping, so the line lands on row 100 and is
  // cut only by the screen, at 640 pixels.
  bgi::line(-200, 0, 1000, 0);
  EXPECT_EQ(At(0, 100), 15);
  EXPECT_EQ(At(639, 100), 15);
  EXPECT_EQ(Lit().size(), 640u);
}

TEST_F(Graph, FarAwayLineCostsWhatItDraws) {
  const uint64_t w0 = bgi::workcount();
  // A walk along the whole line would take two thousand million steps, while only 480 pixels are
  // visible. The work counter keeps growing, so its difference is the cost of this call alone.
  bgi::line(-1000000000, -1000000000, 1000000000, 1000000000);
  const uint64_t cost = bgi::workcount() - w0;
  Pixels want;
  for (int i = 0; i < 480; ++i) want.insert({i, i});
  EXPECT_EQ(Lit(), want);
  EXPECT_LT(cost, 2000u);
  Clear();
  // The extents here are 2^32 - 1, more than an int can hold. This diagonal follows y = -1 - x and
  // just misses the screen's corner; the next line has to fill row 5 completely.
  bgi::line(INT_MIN, INT_MAX, INT_MAX, INT_MIN);
  bgi::line(INT_MIN, 5, INT_MAX, 5);
  Pixels row;
  for (const auto& p : Lit())
    if (p.second == 5) row.insert(p);
  EXPECT_EQ(row.size(), 640u);
}

}  // namespace

namespace {

// Even-odd membership of the pixel centre (x, y) in the closed contour, by
// counting the edges crossed by a ray to the right (rows half-open, as a
// scanline fill samples them).
bool InsideEvenOdd(const std::vector<bgi::pointtype>& p, double x, double y) {
  bool in = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const bgi::pointtype& a = p[i];
    const bgi::pointtype& b = p[(i + 1) % p.size()];
    // Skips edges that do not cross this row. Horizontal ones always fall out here, so the
    // division below cannot be by zero, and a vertex lying on the row is counted for one side
    // only. A contour that repeats its first vertex adds just a closing edge of no length, skipped
    // in the same way.
    if ((a.y <= y) == (b.y <= y)) continue;
    const double cx = a.x + (y - a.y) * double(b.x - a.x) / double(b.y - a.y);
    // Each crossing to the right flips the answer. In the square with a void, row 30 seen from x =
    // 15 meets edges at 20, 40 and 50, an odd number, so it is inside; from x = 30 it meets 40 and
    // 50 and is outside.
    if (cx >= x) in = !in;
  }
  return in;
}

TEST_F(Graph, FillpolyFillsByTheEvenOddRuleThenOutlines) {
  const std::vector<std::vector<bgi::pointtype>> shapes = {
      // A square with a square void, as one contour.
      {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10},
       {20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}},
      {{100, 10}, {180, 60}, {60, 90}},                      // triangle
      {{200, 10}, {260, 90}, {200, 90}, {260, 10}},          // bow tie
      {{300, 10}, {340, 90}, {380, 10}, {310, 60}, {370, 60}},  // star
  };
  for (const auto& shape : shapes) {
    Clear();
    // Outline and fill have different colours so the loop can tell them apart. A fill pixel must
    // be inside, while an inside pixel may be hidden by the outline.
    bgi::setcolor(2);
    bgi::setfillstyle(bgi::SOLID_FILL, 4);
    bgi::fillpoly(static_cast<int>(shape.size()), shape.data());
    int fillPixels = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 400; ++x) {
        const int v = At(x, y);
        const bool in = InsideEvenOdd(shape, x, y);
        if (v == 4) {
          ++fillPixels;
          EXPECT_TRUE(in) << shape[0].x << ": " << x << "," << y;
        }
        if (in) {
          EXPECT_TRUE(v == 4 || v == 2) << shape[0].x << ": " << x << "," << y;
        }
      }
    // Keeps the checks above from passing on an empty picture.
    EXPECT_GT(fillPixels, 100);
    // The outline is drawn in the line colour, closing edge included.
    const auto& last = shape.back();
    EXPECT_EQ(At(last.x, last.y), 2);
    // The midpoint of the edge from the last vertex back to the first. In these shapes it has
    // whole coordinates and lies exactly on that edge: for the triangle, (60, 90) and (100, 10)
    // give (80, 50).
    EXPECT_EQ(At((last.x + shape[0].x) / 2, (last.y + shape[0].y) / 2), 2);
  }
  // The void of the first shape stays empty.
  Clear();
  // Clear has just left a fill of colour 0, so the colour is chosen again. Column 30 lies in the
  // void, 15 and 45 in the ring on either side of it.
  bgi::setfillstyle(bgi::SOLID_FILL, 4);
  bgi::fillpoly(10, shapes[0].data());
  EXPECT_EQ(At(30, 30), 0);
  EXPECT_EQ(At(15, 30), 4);
  EXPECT_EQ(At(45, 30), 4);
}

// Edges wholly beside a small viewport only decide where its rows start
// inside; the clipped fill must show exactly what the whole one shows there.
TEST_F(Graph, FillpolyClippedMatchesTheWholeFill) {
  // A big quadrilateral whose left side is a zigzag of 40 edges that all
  // lie left of the viewport, and its mirror image.
  std::vector<bgi::pointtype> zigzagLeft, zigzagRight;
  // The 41 vertices alternate between rows 10 and 470, so each viewport row crosses all 40 edges,
  // an even number that cancels out. The closing edge back to the first vertex makes it odd, and
  // the rows therefore enter the viewport already inside the shape. Losing a single edge there
  // would invert a whole row.
  for (int i = 0; i <= 40; ++i) zigzagLeft.push_back({10 + i, i % 2 ? 470 : 10});
  for (bgi::pointtype p : {bgi::pointtype{630, 5}, {630, 475}, {5, 475}}) zigzagLeft.push_back(p);
  for (auto p : zigzagLeft) zigzagRight.push_back({639 - p.x, p.y});
  const std::vector<std::vector<bgi::pointtype>> shapes = {
      zigzagLeft,
      zigzagRight,
      {{0, 0}, {639, 0}, {639, 479}, {0, 479}, {0, 0}, {300, 200}, {350, 200}, {350, 280}, {300, 280}, {300, 200}},
      {{300, 10}, {340, 470}, {380, 10}, {10, 300}, {630, 300}},
  };
  const int l = 200, t = 150, r = 420, b = 330;
  for (size_t n = 0; n < shapes.size(); ++n) {
    const auto& shape = shapes[n];
    Clear();
    bgi::setviewport(0, 0, 639, 479, true);
    bgi::setcolor(2);
    bgi::setfillstyle(bgi::SOLID_FILL, 4);
    bgi::fillpoly(static_cast<int>(shape.size()), shape.data());
    // Read row by row in the same order as the comparison below, where one running index walks
    // through it. Outline pixels are compared along with the fill.
    std::vector<int> whole;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) whole.push_back(At(x, y));
    Clear();
    std::vector<bgi::pointtype> moved;
    // Moved by the viewport's origin, so the clipped call describes the same absolute shape.
    for (auto p : shape) moved.push_back({p.x - l, p.y - t});
    bgi::setviewport(l, t, r, b, true);
    bgi::setfillstyle(bgi::SOLID_FILL, 4);
    bgi::fillpoly(static_cast<int>(moved.size()), moved.data());
    size_t i = 0, differ = 0, filled = 0;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x, ++i) {
        differ += At(x, y) != whole[i];
        filled += whole[i] == 4;
      }
    EXPECT_EQ(differ, 0u) << "shape " << n;
    // Ensures that the shape really fills part of the viewport, so agreement is not just two blank
    // pictures.
    EXPECT_GT(filled, 1000u) << "shape " << n;
  }
  bgi::setviewport(0, 0, 639, 479, true);
}

// The pixels of an even-odd scanline fill, straight from its definition:
// on row y the crossings of the edges that cover it (ay <= y < by) are
// sorted exactly and paired; each pair fills the pixel centres between.
std::vector<std::vector<bool>> ExactPairsFill(const std::vector<bgi::pointtype>& p) {
  std::vector<std::vector<bool>> in(480, std::vector<bool>(640, false));
  for (int y = 0; y < 480; ++y) {
    std::vector<std::pair<int64_t, int64_t>> cross;  // num / den, den > 0
    for (size_t i = 0; i < p.size(); ++i) {
      bgi::pointtype a = p[i], b = p[(i + 1) % p.size()];
      if (a.y == b.y) continue;
      // Orders each edge downwards, which keeps the denominator positive and the half-open row
      // test the same for both directions. The end row is excluded, so a vertex where two edges
      // meet in a chain is counted once.
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y >= b.y) continue;
      // The crossing is kept as a fraction and nothing is rounded before sorting. The edge (10, 0)
      // to (13, 2) on row 1 gives 10 * 2 + 1 * 3 = 23 over 2, that is 11.5.
      cross.push_back({int64_t{a.x} * (b.y - a.y) + int64_t{y - a.y} * (b.x - a.x), b.y - a.y});
    }
    // Cross-multiplying compares the fractions exactly; it keeps their order because the
    // denominators are positive.
    std::sort(cross.begin(), cross.end(),
              [](auto l, auto r) { return l.first * r.second < r.first * l.second; });
    // A closed contour crosses a row an even number of times, so the crossings pair up. A pair at
    // 23/2 and 31/2 fills from 12 to 15; a pair that lies between two pixel centres gives from
    // greater than to and fills nothing. The integer roundings rely on crossings that are not
    // negative, which holds for vertices at columns 0 to 639.
    for (size_t i = 0; i + 1 < cross.size(); i += 2) {
      const int64_t from = (cross[i].first + cross[i].second - 1) / cross[i].second;  // ceil
      const int64_t to = cross[i + 1].first / cross[i + 1].second;                    // floor
      for (int64_t x = std::max<int64_t>(from, 0); x <= std::min<int64_t>(to, 639); ++x)
        in[y][x] = true;
    }
  }
  return in;
}

// Contours with hundreds of crossings on every row, whole and in a small
// viewport: the fill must be the exact one whatever way the rows are done.
TEST_F(Graph, FillpolyWithManyCrossingsPerRowIsExact) {
  // The standard fixes the output of this generator for a given seed, and the braces below
  // evaluate column before row, so the shape is the same everywhere.
  std::mt19937 random(7);
  std::vector<bgi::pointtype> shape;
  for (int i = 0; i < 400; ++i)
    shape.push_back({static_cast<int>(random() % 640), static_cast<int>(random() % 480)});
  const auto in = ExactPairsFill(shape);
  struct View {
    int l, t, r, b;
  };
  // The same shape drawn whole and through a small viewport, both checked against one reference
  // computed in absolute coordinates.
  for (const View v : {View{0, 0, 639, 479}, View{200, 150, 420, 330}}) {
    Clear();
    bgi::setviewport(v.l, v.t, v.r, v.b, true);
    bgi::setcolor(2);
    bgi::setfillstyle(bgi::SOLID_FILL, 4);
    std::vector<bgi::pointtype> moved;
    for (auto q : shape) moved.push_back({q.x - v.l, q.y - v.t});
    bgi::fillpoly(static_cast<int>(moved.size()), moved.data());
    size_t wrong = 0, filled = 0;
    for (int y = v.t; y <= v.b; ++y)
      for (int x = v.l; x <= v.r; ++x) {
        const int c = At(x, y);
        filled += c == 4;
        // Outline pixels (colour 2) may cover either.
        wrong += (c == 4 && !in[y][x]) || (c == 0 && in[y][x]);
      }
    EXPECT_EQ(wrong, 0u) << "viewport " << v.l << "," << v.t;
    EXPECT_GT(filled, 1000u) << "viewport " << v.l << "," << v.t;
  }
  bgi::setviewport(0, 0, 639, 479, true);
}

TEST_F(Graph, DrawpolyOutlinesWithoutClosing) {
  const bgi::pointtype p[] = {{10, 10}, {30, 10}, {30, 30}};
  bgi::drawpoly(3, p);
  EXPECT_EQ(At(20, 10), 15);
  EXPECT_EQ(At(30, 20), 15);
  // The middle of the edge that would lead from (30, 30) back to (10, 10).
  EXPECT_EQ(At(20, 20), 0);  // no closing edge
}

TEST_F(GraphClip, FillpolyStaysInsideTheViewport) {
  // The vertices lie outside the viewport, while its two upper corners are inside the polygon and
  // must show the fill colour.
  const bgi::pointtype p[] = {{-50, -50}, {300, 20}, {40, 200}, {-20, 60}};
  bgi::setfillstyle(bgi::SOLID_FILL, 4);
  bgi::fillpoly(4, p);
  ExpectSentinelIntact();
  EXPECT_EQ(At(100, 100), 4);
  EXPECT_EQ(At(199, 100), 4);
}

// Pixels of one circle drawn alone on a clean screen.
Pixels CirclePixels(int x, int y, long r) {
  // A free function outside the fixture, so it does by hand what Clear does and leaves the full
  // viewport and a fill of colour 0 behind. It collects colour 15 only, so the current drawing
  // colour has to be that one.
  bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), true);
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
  bgi::circle(x, y, r);
  Pixels p;
  const bgi::Screen& s = bgi::screen();
  for (int j = 0; j < s.height; ++j)
    for (int i = 0; i < s.width; ++i)
      if (s.pixels[j * s.width + i] == 15) p.insert({i, j});
  return p;
}

TEST_F(Graph, CircleExtremesOnBothScreens) {
  for (bool ega : {false, true}) {
    TearDown();
    Open(ega);
    // The vertical radius is scaled by the aspect ratio and cut to a whole number: 15.5 becomes
    // 15.
    const int ry = ega ? 15 : 20;  // 20 * 7750 / 10000 on the EGA screen
    const Pixels p = CirclePixels(100, 100, 20);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (const auto& [x, y] : p) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      // Every pixel lies on the ellipse to within a pixel.
      const double u = (x - 100) / 20.0, v = (y - 100) / double(ry);
      // Scaling by the two radii turns the ellipse into a unit circle. One row then measures 1 /
      // ry, the larger of the two pixel steps, and serves as the tolerance.
      EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, 1.0 / ry) << x << "," << y;
    }
    EXPECT_EQ(minX, 80);
    EXPECT_EQ(maxX, 120);
    EXPECT_EQ(minY, 100 - ry);
    EXPECT_EQ(maxY, 100 + ry);
    for (auto pt : {std::pair{80, 100}, {120, 100}, {100, 100 - ry}, {100, 100 + ry}})
      EXPECT_TRUE(p.count(pt)) << ega;
    // Symmetric about both axes, and closed (8-connected, no gaps).
    for (const auto& [x, y] : p) {
      EXPECT_TRUE(p.count({200 - x, y}));
      EXPECT_TRUE(p.count({x, 200 - y}));
      int nb = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          nb += (dx || dy) && p.count({x + dx, y + dy});
      EXPECT_GE(nb, 2) << x << "," << y;
    }
  }
}

TEST_F(Graph, SmallAndNegativeRadii) {
  // Radius 0 is a single pixel and a negative radius draws nothing. LONG_MIN is tried because its
  // negation does not fit in a long. At radius 1 the four axis points are set and the centre stays
  // empty.
  EXPECT_EQ(CirclePixels(50, 50, 0), (Pixels{{50, 50}}));
  EXPECT_TRUE(CirclePixels(50, 50, -1).empty());
  EXPECT_TRUE(CirclePixels(50, 50, LONG_MIN).empty());
  const Pixels one = CirclePixels(50, 50, 1);
  EXPECT_TRUE(one.count({51, 50}) && one.count({49, 50}) && one.count({50, 49}) &&
              one.count({50, 51}));
  EXPECT_FALSE(one.count({50, 50}));
}

TEST_F(GraphClip, ClippedCirclesKeepThePixelsOfTheWholeCircle) {
  std::srand(11);
  for (int k = 0; k < 120; ++k) {
    const int x = std::rand() % 500 - 100, y = std::rand() % 400 - 100;
    // Every fourth radius may reach 2999, so that some circles cross the viewport as nearly
    // straight pieces; the others stay below 200.
    const long r = k % 4 == 0 ? std::rand() % 3000 : std::rand() % 200;
    Pixels whole;
    for (const auto& p : CirclePixels(x, y, r))
      if (p.first >= 100 && p.first <= 199 && p.second >= 100 && p.second <= 149)
        whole.insert(p);
    Clear();
    // Set after Clear, which removes the whole circle and restores the full viewport. The centre
    // is then shifted by the viewport's origin to hit the same absolute pixels.
    bgi::setviewport(100, 100, 199, 149, true);
    bgi::circle(x - 100, y - 100, r);
    ASSERT_EQ(Lit(), whole) << x << "," << y << " r " << r;
  }
}

TEST_F(Graph, HugeCircleWalksOnlyItsVisiblePart) {
  // The top of a circle of radius 10^7 runs straight along row 240.
  const uint64_t w0 = bgi::workcount();
  // The centre lies ten million rows below row 240. At 320 columns from the middle the circle has
  // dropped only 320 * 320 / 20000000, about 0.005 of a row, so the visible part is one straight
  // line.
  bgi::circle(320, 240 + 10000000, 10000000);
  EXPECT_LT(bgi::workcount() - w0, 3000u);
  Pixels want;
  for (int x = 0; x < 640; ++x) want.insert({x, 240});
  EXPECT_EQ(Lit(), want);
  // The left edge of a circle of radius 2^30 stands on column 10.
  Clear();
  bgi::circle(10 + (1 << 30), 240, 1L << 30);
  Pixels col;
  for (int y = 0; y < 480; ++y) col.insert({10, y});
  EXPECT_EQ(Lit(), col);
  // Wholly beside the screen, or wholly around it: nothing, at once.
  Clear();
  const uint64_t w1 = bgi::workcount();
  // This circle ends at column -1000, left of the screen; the next one passes far outside all four
  // sides. The third has extreme values for both centre and radius, whose sums do not fit in their
  // types. All three together may cost fewer than ten units of work.
  bgi::circle(-5000, 240, 4000);
  bgi::circle(320, 240, 100000000);
  bgi::circle(INT_MAX, INT_MIN, LONG_MAX);
  EXPECT_LT(bgi::workcount() - w1, 10u);
  EXPECT_EQ(Count(0), 640u * 480u);
}

TEST_F(Graph, ArcsRunCounterClockwiseFromStartToEnd) {
  const Pixels full = CirclePixels(100, 100, 30);
  // Each call starts from a clear screen, so the pictures of different arcs do not mix. It needs
  // no capture because Clear and Lit are static.
  const auto arcPixels = [](int st, int en) {
    Clear();
    bgi::arc(100, 100, st, en, 30);
    return Lit();
  };
  // Angles grow counter-clockwise while rows grow downwards, so the first quarter lies to the
  // right of and above the centre.
  const Pixels q0 = arcPixels(0, 90);
  for (const auto& [x, y] : q0) EXPECT_TRUE(x >= 100 && y <= 100) << x << "," << y;
  EXPECT_TRUE(q0.count({130, 100}));  // 0 degrees: right
  EXPECT_TRUE(q0.count({100, 70}));   // 90 degrees: up
  Pixels all = q0;
  for (int st : {90, 180, 270})
    for (const auto& p : arcPixels(st, st + 90)) all.insert(p);
  // Quarters overlap at their shared end pixels, which the set merges; together they must give the
  // circle without a gap or an extra pixel.
  EXPECT_EQ(all, full);
  EXPECT_EQ(arcPixels(0, 360), full);
  // End below start wraps through 0.
  const Pixels wrap = arcPixels(330, 30);
  EXPECT_TRUE(wrap.count({130, 100}));
  // At 30 degrees either way the arc reaches x = 100 + 30 * cos 30, about 126, so 120 leaves room
  // for rounding. An arc that ran the long way round would go far left of it.
  for (const auto& [x, y] : wrap) EXPECT_GT(x, 120) << x << "," << y;
  // Angles are taken around the circle, so -30 means the same start as 330.
  EXPECT_EQ(wrap, arcPixels(-30, 30));
  // A half circle: 90 up to 270 is the left half.
  for (const auto& [x, y] : arcPixels(90, 270)) EXPECT_LE(x, 100);
}

TEST_F(Graph, ConcentricFamiliesMatchTheLoopOfOutlines) {
  struct Case { int x, y; long from, to; int st, en; bool ega; } cases[] = {
      {320, 240, 0, 40, 0, 360, false},    {-200, 100, 150, 400, 0, 360, false},
      {100, 600, 100, 500, 30, 150, false}, {700, 200, 50, 300, 100, 250, true},
      {320, 175, 5, 60, 300, 45, true},
  };
  for (const Case& c : cases) {
    TearDown();
    Open(c.ega);
    bgi::setviewport(50, 40, 400, 300, true);
    // A span of a whole turn is compared with the circle calls, anything less with the arc calls.
    // The fourth and fifth rows also switch to the EGA screen, where the outlines are ellipses.
    const bool full = c.en - c.st >= 360;
    for (long r = c.from; r <= c.to; ++r) {
      if (full) {
        bgi::circle(c.x, c.y, r);
      } else {
        bgi::arc(c.x, c.y, c.st, c.en, r);
      }
    }
    // The picture from drawing each radius separately is the reference. It includes any gaps
    // between neighbouring outlines, which the family call must leave in the same places.
    const auto loop = Snapshot();
    Clear();
    // Clear has reset the viewport, so it is set again for the second picture.
    bgi::setviewport(50, 40, 400, 300, true);
    if (full) {
      bgi::circles(c.x, c.y, c.from, c.to);
    } else {
      bgi::arcs(c.x, c.y, c.st, c.en, c.from, c.to);
    }
    EXPECT_EQ(Snapshot(), loop) << c.x << "," << c.y;
  }
  // A ring of a hundred million radii costs what it shows.
  Clear();
  const uint64_t w0 = bgi::workcount();
  bgi::circles(320, 240, 0, 100000000);
  // The limit is a fiftieth of the number of radii, so even one unit of work per radius would
  // fail.
  EXPECT_LT(bgi::workcount() - w0, 2000000u);
}

TEST_F(Graph, ImagesRoundTrip) {
  // Thirty pixels spread over columns 10 to 39 and rows 20 to 26 in all sixteen colours, exactly
  // the box that is saved below.
  for (int i = 0; i < 30; ++i) bgi::putpixel(10 + i, 20 + i % 7, i % 16);
  const unsigned size = bgi::imagesize(10, 20, 39, 26);
  // The caller provides the memory, so the reported size must hold at least one byte for each of
  // the 30 x 7 pixels before anything is written into it.
  ASSERT_GE(size, 30u * 7u);
  std::vector<uint8_t> block(size);
  bgi::getimage(39, 26, 10, 20, block.data());  // corners in any order
  const auto before = Snapshot();
  Clear();
  bgi::putimage(10, 20, block.data(), bgi::COPY_PUT);
  EXPECT_EQ(Snapshot(), before);
  // Put elsewhere, XOR twice restores, clipped at the screen edge.
  Clear(3);
  const auto plain = Snapshot();
  // Thirty columns from 620 run to 649, so the last ten are cut at the screen's right edge.
  bgi::putimage(620, 470, block.data(), bgi::XOR_PUT);
  EXPECT_NE(Snapshot(), plain);
  bgi::putimage(620, 470, block.data(), bgi::XOR_PUT);
  EXPECT_EQ(Snapshot(), plain);
  // Off-screen parts read as 0; absurd rectangles give an empty block.
  EXPECT_EQ(bgi::imagesize(INT_MIN, 0, INT_MAX, 0), 0u);
  bgi::getimage(INT_MIN, 0, INT_MAX, 0, block.data());
}

}  // namespace

namespace {

// Extreme arguments for every operation, inside viewports of every kind:
// nothing may crash, hang, or change a pixel outside the viewport.
TEST_F(Graph, ExtremeArgumentsStayInsideTheViewport) {
  // Besides ordinary views, this has one of a single pixel, one with swapped corners, one wholly
  // off the screen and several that reach to the limits of int.
  struct View { int l, t, r, b; } views[] = {
      {0, 0, 639, 479},          {100, 100, 199, 149},
      {150, 120, 150, 120},      {199, 149, 100, 100},
      {-1000, -1000, -10, -10},  {600, 440, INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN, 20, 20}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
  };
  const int vals[] = {INT_MIN, INT_MIN + 1, -1000000000, -1, 0, 1, 639,
                      1000000000, INT_MAX};
  // Several radii change meaning if cut to 32 bits: 2^32 would become 0 and 2^32 + 1 would become
  // 1. The shifts need a long of 64 bits.
  const long radii[] = {LONG_MIN, -1, 0, 1, 1L << 30, 1L << 31, 1L << 32,
                        (1L << 32) + 1, LONG_MAX};
  const int angles[] = {INT_MIN, -1, 0, 359, 360, INT_MAX};
  std::vector<bgi::pointtype> zigzag;
  // Rows alternate between 600 and -100, so all 20000 edges, the closing one included, cross every
  // row of the screen.
  for (int i = 0; i < 20000; ++i)
    zigzag.push_back({i % 641 - (i % 3), i % 2 ? -100 : 600});
  const uint8_t palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::vector<uint8_t> block(bgi::imagesize(0, 0, 30, 30));
  for (bool thick : {false, true}) {
    for (const View& v : views) {
      Clear(9);
      // Taken before the viewport is set, so the block holds 31 x 31 pixels of the sentinel
      // colour. Putting it with XOR over the sentinel gives 0, which would show up as a change
      // outside the viewport.
      bgi::getimage(0, 0, 30, 30, block.data());
      bgi::setviewport(v.l, v.t, v.r, v.b, true);
      bgi::setlinestyle(bgi::DASHED_LINE, 0, thick ? bgi::THICK_WIDTH : bgi::NORM_WIDTH);
      bgi::setwritemode(thick ? bgi::XOR_PUT : bgi::COPY_PUT);
      bgi::setfillstyle(bgi::SOLID_FILL, 14);
      bgi::setcolor(15);
      for (int a : vals)
        for (int b : vals) {
          bgi::putpixel(a, b, 15);
          bgi::getpixel(a, b);
          // INT_MIN has no positive counterpart in an int, so INT_MAX is used instead of negating
          // it.
          bgi::bar(a, b, a == INT_MIN ? INT_MAX : -a, b == INT_MIN ? INT_MAX : -b);
          bgi::rectangle(a, b, 0, 0);
          bgi::putimage(a, b, block.data(), bgi::XOR_PUT);
          bgi::moveto(a, b);
          bgi::outtext("Ab");
          bgi::outtextxy(a, b, "x");
          for (int c : vals)
            for (int d : vals) bgi::line(a, b, c, d);
          for (long r : radii) bgi::circle(a, b, r);
          for (int s : angles)
            for (int e : angles) bgi::arc(a, b, s, e, 300);
          bgi::circles(a, b, LONG_MIN, 2);
          // The family ends at the largest long, where a plain loop counter would overflow when
          // stepping past the last radius.
          bgi::circles(a, b, LONG_MAX - 2, LONG_MAX);
          bgi::arcs(a, b, 10, 20, 1L << 31, LONG_MAX);
          const bgi::pointtype p[] = {{a, b}, {b, a}, {INT_MAX, INT_MIN}, {0, 0}};
          bgi::fillpoly(4, p);
          bgi::drawpoly(4, p);
          // One and two vertices enclose no area but are still valid calls that must return.
          bgi::fillpoly(1, p);
          bgi::fillpoly(2, p);
          bgi::drawpoly(1, p);
        }
      bgi::circles(300, 200, LONG_MIN, LONG_MAX);
      bgi::arcs(-300, 900, 350, 20, 0, LONG_MAX);
      // With a count of zero or less the vertex pointer must not be read, so null is passed here
      // and in the drawpoly call.
      bgi::fillpoly(0, nullptr);
      bgi::fillpoly(-5, zigzag.data());
      bgi::drawpoly(INT_MIN, nullptr);
      bgi::fillpoly(static_cast<int>(zigzag.size()), zigzag.data());
      bgi::clearviewport();
      // The viewport cut to the screen is the only place that may change.
      const int64_t l = std::max<int64_t>(v.l, 0), t = std::max<int64_t>(v.t, 0);
      const int64_t r = std::min<int64_t>(v.r, 639), b = std::min<int64_t>(v.b, 479);
      const bgi::Screen& s = bgi::screen();
      int changed = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          if (!(x >= l && x <= r && y >= t && y <= b))
            changed += s.pixels[y * 640 + x] != 9;
      EXPECT_EQ(changed, 0) << v.l << "," << v.t << "," << v.r << "," << v.b;
      EXPECT_EQ(s.width, 640);
      EXPECT_EQ(s.height, 480);
      EXPECT_TRUE(std::equal(palette, palette + 16, s.palette));
      // Pixels are indices into a palette of sixteen entries; XOR of two such values also stays
      // below 16.
      for (int i = 0; i < 640 * 480; ++i) ASSERT_LT(s.pixels[i], 16);
    }
  }
  bgi::setviewport(0, 0, 639, 479, true);
  EXPECT_EQ(bgi::imagesize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0u);
}

}  // namespace

namespace {

struct Box {
  // Starts inverted, so the first ink pixel sets all four sides. If there is no ink, x0 stays
  // greater than x1, which callers can test for.
  int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
};
Box InkBox(int c = 15) {
  Box b;
  const bgi::Screen& s = bgi::screen();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.pixels[y * s.width + x] == c) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST_F(Graph, SmallFontMetrics) {
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
  const int w4 = bgi::textwidth("AB"), h4 = bgi::textheight("AB");
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 5);
  const int w5 = bgi::textwidth("AB"), h5 = bgi::textheight("AB");
  // Two characters make 12 columns, so each advances by 6 at this size.
  EXPECT_EQ(w4, 12);
  EXPECT_LE(w5, 16);
  EXPECT_LE(h5, 11);
  EXPECT_LE(w4, w5);
  EXPECT_LE(h4, h5);
  EXPECT_EQ(bgi::textwidth(""), 0);
}

TEST_F(Graph, OuttextJustifiesAndMovesThePosition) {
  for (int size : {4, 5}) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, size);
    const int w = bgi::textwidth("HH");
    struct Case { int h, v; } cases[] = {
        {bgi::LEFT_TEXT, bgi::TOP_TEXT}, {bgi::CENTER_TEXT, bgi::CENTER_TEXT},
        {bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT}, {bgi::LEFT_TEXT, bgi::CENTER_TEXT}};
    for (const Case& c : cases) {
      Clear();
      bgi::settextjustify(c.h, c.v);
      bgi::outtextxy(200, 100, "HH");
      const Box b = InkBox();
      // Stops here when no ink was found, since the box would hold its starting values and the
      // checks below would mislead.
      ASSERT_LE(b.x0, b.x1);
      // The ink must begin exactly at the start of the text cell. With a width of 12 that is
      // column 200 for left, 194 for centred and 188 for right justification.
      const int wantLeft = c.h == bgi::LEFT_TEXT ? 200 : c.h == bgi::CENTER_TEXT ? 200 - w / 2 : 200 - w;
      EXPECT_EQ(b.x0, wantLeft) << size << " " << c.h;
      // The last column of ink stays inside the advance width, which leaves room before the next
      // character.
      EXPECT_LT(b.x1, wantLeft + w);
      EXPECT_EQ(b.y1 - b.y0, 7);  // capitals are eight rows high
      if (c.v == bgi::TOP_TEXT) {
        EXPECT_GE(b.y0, 100);
        EXPECT_LE(b.y0, 102);
      } else if (c.v == bgi::CENTER_TEXT) {
        EXPECT_LE(std::abs((b.y0 + b.y1) / 2 - 100), 1);
      } else {
        EXPECT_LE(b.y1, 100);
        EXPECT_GE(b.y1, 96);
      }
    }
  }
  // outtext advances the position only when left-justified.
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::moveto(10, 20);
  bgi::outtext("abc");
  EXPECT_EQ(bgi::getx(), 10 + bgi::textwidth("abc"));
  EXPECT_EQ(bgi::gety(), 20);
  // Unlike outtext, this draws at its own coordinates and must leave the current position alone,
  // so the same x is expected again below.
  bgi::outtextxy(300, 300, "abc");
  EXPECT_EQ(bgi::getx(), 10 + bgi::textwidth("abc"));
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtext("abc");
  EXPECT_EQ(bgi::getx(), 10 + bgi::textwidth("abc"));
  // Codes without a glyph draw nothing and still advance.
  Clear();
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(100, 100, "\x01" "H");
  // The first code takes up one cell of 6 columns without drawing, which moves the H from column
  // 100 to 106.
  EXPECT_EQ(InkBox().x0, 106);
}

// 8-connected pieces of ink in the screen's top-left 40 x 40 pixels.
int InkPieces() {
  // Each unseen ink pixel starts a new piece, and a flood fill then marks everything that touches
  // it, diagonals included. getpixel counts from the viewport's corner, so the viewport must begin
  // at the screen's corner, as it does after Clear.
  bool seen[40][40] = {};
  int pieces = 0;
  for (int y0 = 0; y0 < 40; ++y0)
    for (int x0 = 0; x0 < 40; ++x0) {
      if (seen[y0][x0] || bgi::getpixel(x0, y0) != 15) continue;
      ++pieces;
      std::vector<std::pair<int, int>> stack{{x0, y0}};
      seen[y0][x0] = true;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int u = x + dx, v = y + dy;
            // The bounds are tested first because they protect the index into seen. Pixels are
            // marked when pushed, so none enters the stack twice.
            if (u < 0 || v < 0 || u >= 40 || v >= 40 || seen[v][u]) continue;
            if (bgi::getpixel(u, v) != 15) continue;
            seen[v][u] = true;
            stack.push_back({u, v});
          }
      }
    }
  return pieces;
}

// Dots stand apart from the letters they belong to.
TEST_F(Graph, SmallFontKeepsDotsApart) {
  // The expected counts are the body plus its separate marks: two dots over ё make three pieces,
  // the single mark over й makes two.
  struct Case { const char* utf8; int pieces; } cases[] = {
      {"i", 2}, {"j", 2}, {"!", 2}, {":", 2}, {"ё", 3}, {"й", 2}};
  for (int size : {4, 5})
    for (const Case& c : cases) {
      Clear();
      bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, size);
      // The font is addressed by CP866 bytes, so the UTF-8 letters are converted before they are
      // drawn.
      bgi::outtextxy(10, 10, cp866::FromUtf8(c.utf8).c_str());
      EXPECT_EQ(InkPieces(), c.pieces) << c.utf8 << " size " << size;
    }
}

// The strokes of a glyph as a set of point pairs, whatever their order.
std::set<std::pair<char, char>> Strokes(int code) {
  std::set<std::pair<char, char>> out;
  const pv::GlyphEntry* g = pv::GlyphOf(static_cast<uint8_t>(code));
  // Neighbouring points form a stroke and a space breaks the chain: "ABC DE" gives AB, BC and DE.
  // Each pair is stored with its smaller point first, so the direction of drawing does not matter.
  // A code without a glyph gives an empty set.
  for (int i = 0; g && i + 1 < g->length; ++i) {
    const char a = g->strokes[i], b = g->strokes[i + 1];
    if (a != ' ' && b != ' ') out.insert({std::min(a, b), std::max(a, b)});
  }
  return out;
}

// Every character the program may write comes out as its own figure: two
// codes with different strokes never render alike, at either size (letters
// that share their strokes, such as Latin and Cyrillic A, may).
TEST_F(Graph, SmallFontKeepsCharactersApart) {
  for (int size : {4, 5}) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, size);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    std::vector<std::pair<int, std::vector<uint8_t>>> seen;
    for (int code = 33; code <= 241; ++code) {
      // Leaves out code 127 and the CP866 range 176 to 223, which holds shading and box-drawing
      // characters.
      if (code == 127 || (code >= 176 && code <= 223)) continue;
      Clear();
      const char s[2] = {static_cast<char>(code), 0};
      bgi::outtextxy(20, 20, s);
      // A 20 x 20 window that starts five pixels above and left of the text position, so ink
      // reaching a little outside the cell is compared too.
      std::vector<uint8_t> cell;
      for (int y = 15; y < 35; ++y)
        for (int x = 15; x < 35; ++x) cell.push_back(static_cast<uint8_t>(At(x, y)));
      EXPECT_TRUE(Count(15) > 0) << code;
      // Compares with all earlier codes at this size, so each pair is examined once. Pairs with
      // equal strokes are passed over because they have to look the same.
      for (const auto& [other, bits] : seen)
        if (Strokes(other) != Strokes(code)) {
          EXPECT_NE(bits, cell) << "code " << code << " looks like code " << other;
        }
      seen.push_back({code, cell});
    }
  }
}

}  // namespace

namespace {

TEST_F(Graph, InitgraphWithANamedDriver) {
  // A failed call is expected to put its error code in the driver variable and leave graphics
  // inactive; the height in those rows is not used. Naming the EGA driver gives 350 rows even
  // though the fixture started the platform without the EGA option.
  struct Case { int driver, mode, result, height; } cases[] = {
      {bgi::EGA, bgi::EGAHI, bgi::grOk, 350},
      {bgi::VGA, bgi::VGAHI, bgi::grOk, 480},
      {bgi::VGA, 0, bgi::grInvalidMode, 480},
      {7, 0, bgi::grInvalidDriver, 480},
      {bgi::DETECT, 0, bgi::grOk, 480},
  };
  for (const Case& c : cases) {
    // Each case starts with graphics closed, whether the one before it succeeded or failed.
    bgi::closegraph();
    int gd = c.driver, gm = c.mode;
    bgi::initgraph(&gd, &gm, "");
    EXPECT_EQ(bgi::graphresult(), c.result) << c.driver << "," << c.mode;
    if (c.result == bgi::grOk) {
      EXPECT_EQ(bgi::getmaxy() + 1, c.height);
      EXPECT_TRUE(bgi::graphicsactive());
    } else {
      EXPECT_EQ(gd, c.result);
      EXPECT_FALSE(bgi::graphicsactive());
    }
  }
}

TEST_F(Graph, MillionVertexPolygonCostsItsVerticesAndPixels) {
  std::vector<bgi::pointtype> p(1000000);
  for (size_t i = 0; i < p.size(); ++i) {
    // Coordinates are cut to whole pixels, and a circle of radius 200 is only about 1257 pixels
    // round, so nearly 800 successive vertices fall on each pixel of the outline. Most edges
    // therefore have no length.
    const double a = 2 * M_PI * double(i) / double(p.size());
    p[i] = {static_cast<int>(320 + 200 * std::cos(a)),
            static_cast<int>(240 + 200 * std::sin(a))};
  }
  const uint64_t w0 = bgi::workcount();
  bgi::setfillstyle(bgi::SOLID_FILL, 4);
  bgi::fillpoly(static_cast<int>(p.size()), p.data());
  // Allows about three units for each vertex, with the roughly 126000 pixels of the disc included.
  EXPECT_LT(bgi::workcount() - w0, 3000000u);
  EXPECT_EQ(At(320, 240), 4);
  // The disc starts at row 40, so this point is ten rows above it.
  EXPECT_EQ(At(320, 30), 0);
}

}  // namespace
