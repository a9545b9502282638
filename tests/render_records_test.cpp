// Pixels of single records against the drawing arithmetic, on a transform
// of one pixel per drawing unit (Y grows downward: y = 300 - Y).
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "render_fixture.h"
#include "render/structure_listing.h"

namespace {

using renderfix::At;
using renderfix::Box;
using renderfix::Lit;
using renderfix::Y;
using plotbuild::Plot;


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

void ExpectColumn(int x, int top, int bottom, const char* name) {
  for (int y = top - 2; y <= bottom + 2; ++y)
    EXPECT_EQ(At(x, y) != 0, y >= top && y <= bottom) << name << " at " << x << "," << y;
}

TEST(SegmentRecord, FiveCases) {
  const SegmentCase cases[] = {
      // w = trunc(1 / 2) = 0: a one-pixel line.
      {"thin", 10, 10, 50, 30, 1, {10, 10, 50, 30, 41}, -1, 0, 0},
      // Horizontal: bar from Y - w to Y + w, ends exactly at the end points.
      {"horizontal", 10, 50, 60, 50, 6, {10, 47, 60, 53, 51 * 7}, 10, 47, 53},
      // Vertical on square pixels: widened by w to either side.
      {"vertical", 80, 10, 80, 60, 6, {77, 10, 83, 60, 7 * 51}, 77, 10, 60},
      // Both ends on one pixel: the horizontal case, 2w + 1 high.
      {"dot", 120, 40, 120, 40, 6, {120, 37, 120, 43, 7}, 120, 37, 43},
      // Flatter than 45 degrees: widened along y.
      {"flat", 10, 100, 60, 120, 6, {10, 97, 60, 123, -1}, 10, 97, 103},
      // Steeper than 45 degrees: widened along x.
      {"steep", 100, 100, 120, 150, 6, {97, 100, 123, 150, -1}, -1, 0, 0},
      // Exactly 45 degrees counts as steep: widened along x.
      {"diagonal", 200, 100, 240, 140, 6, {197, 100, 243, 140, -1}, -1, 0, 0},
  };
  for (const SegmentCase& c : cases) {
    renderfix::Begin(Records().Segment(c.x1, Y(c.y1), c.x2, Y(c.y2), c.width));
    renderfix::DrawAll();
    Box lit = Lit();
    if (c.box.count < 0) lit.count = -1;
    EXPECT_EQ(lit, c.box) << c.name << ": " << lit.left << "," << lit.top << " "
                          << lit.right << "," << lit.bottom << " n=" << lit.count;
    if (c.column >= 0) ExpectColumn(c.column, c.columnTop, c.columnBottom, c.name);
  }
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

TEST(PolygonRecord, VoidsRoundVoidsAndManyVertices) {
  // Outer square and a void square as one vertex list: the hole stays
  // empty (even-odd). The contours are closed and start on one diagonal,
  // so the joining edges enclose nothing.
  renderfix::Begin(Records()
                       .Polygon({{{10, Y(10)}, {90, Y(10)}, {90, Y(90)}, {10, Y(90)}, {10, Y(10)}},
                                 {{30, Y(30)}, {70, Y(30)}, {70, Y(70)}, {30, Y(70)}, {30, Y(30)}}})
                       .Color(4)
                       .FilledRect(200, Y(200), 201, Y(201)));
  renderfix::DrawAll();
  EXPECT_EQ(At(50, 50), 0);
  EXPECT_EQ(At(20, 50), 15);
  EXPECT_EQ(At(50, 80), 15);
  EXPECT_EQ(At(200, 200), 1);  // the next record is read in step

  // A round void is consumed and cuts nothing out.
  renderfix::Begin(Records()
                       .PolygonStart(5)
                       .Vertex(10, Y(10)).Vertex(90, Y(10))
                       .RoundVoid(50, Y(50), 20)
                       .Vertex(90, Y(90)).Vertex(10, Y(90))
                       .PolygonFinish()
                       .Color(4)
                       .FilledRect(200, Y(200), 201, Y(201)));
  renderfix::DrawAll();
  EXPECT_EQ(At(50, 50), 15);
  EXPECT_EQ(Lit(), (Box{10, 10, 201, 201, 81 * 81 + 4}));

  // 150 vertices: the first 100 lie on one line, only the rest give the
  // polygon an area, so every vertex must be kept.
  Plot many;
  many.PolygonStart();
  for (int i = 0; i < 100; ++i) many.Vertex(10 + i, Y(150));
  for (int i = 0; i < 50; ++i) many.Vertex(109 - i * 99 / 49, Y(100));
  many.PolygonFinish();
  renderfix::Begin(many);
  renderfix::DrawAll();
  EXPECT_NE(At(60, 120), 0);
  EXPECT_EQ(Lit(), (Box{10, 100, 109, 150, 100 * 51}));

  // The end pair first: nothing drawn, the record still read to its end.
  renderfix::Begin(Records().Words({0x80A3, 0, 0x8080, 0}).FilledRect(5, Y(5), 6, Y(6)));
  renderfix::DrawAll();
  EXPECT_EQ(Lit(), (Box{5, 5, 6, 6, 4}));
}

TEST(PolygonRecord, CutOffByTheEndOfTheFileStopsWithTheBudget) {
  // A triangle without its end pair, then one odd word: the pair it starts
  // would have its second word beyond the end and adds no vertex.
  for (bool oddWord : {false, true}) {
    Plot p;
    p.PolygonStart().Vertex(10, Y(10)).Vertex(60, Y(10)).Vertex(10, Y(60));
    if (oddWord) p.Word(200);
    renderfix::Begin(p);
    renderfix::DrawAll();
    const Box lit = Lit();
    EXPECT_EQ(lit.left, 10) << oddWord;
    EXPECT_EQ(lit.right, 60) << oddWord;
    EXPECT_EQ(lit.top, 10) << oddWord;
    EXPECT_EQ(lit.bottom, 60) << oddWord;
    EXPECT_LE(pv::reader.bytesLeft, 0);
  }
}

// The canvas gets the first kMaxPolygonVertices vertices; the rest are read
// and listed, and the next record is read in step.
TEST(PolygonRecord, VerticesPastTheCapAreListedNotDrawn) {
  Plot p;
  p.PolygonStart().Vertex(10, Y(10)).Vertex(90, Y(10));
  for (uint32_t i = 2; i < pv::kMaxPolygonVertices; ++i) p.Vertex(10, Y(90));
  // Drawn, these would reach x = 300.
  for (int i = 0; i < 10; ++i) p.Vertex(290 + i, Y(50 + i));
  p.PolygonFinish().Color(4).FilledRect(5, Y(200), 6, Y(201));
  renderfix::Begin(p);
  const std::string listing = renderfix::ScratchPath("cap_listing");
  pv::listingFile.Rewrite(listing, 20002);
  pv::view.listingOn = true;
  renderfix::DrawAll();
  pv::listingFile.Close();
  pv::view.listingOn = false;
  EXPECT_EQ(Lit(), (Box{5, 10, 90, 201, 81 * 82 / 2 + 4}));
  std::ifstream in(listing, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(listing.c_str());
  EXPECT_NE(text.find("   299   241"), std::string::npos);  // the last vertex, Y(59)
}

TEST(CircleRecord, ConcentricOutlines) {
  struct Case { int radius, width; int inner, outer; } cases[] = {
      {40, 0, 40, 40},    // one circle of radius R
      {40, 6, 37, 43},    // w = 3: seven circles, 37..43
      {40, 7, 37, 43},    // w = trunc(3.5) = 3
      {2, 10, 0, 7},      // the loop starts below zero: those radii draw nothing
  };
  for (const Case& c : cases) {
    renderfix::Begin(Records().Circle(150, Y(150), c.radius, c.width));
    renderfix::DrawAll();
    for (int x = 150 + std::max(c.inner - 2, 0); x <= 150 + c.outer + 2; ++x)
      EXPECT_EQ(At(x, 150) != 0, x >= 150 + c.inner && x <= 150 + c.outer)
          << c.radius << "/" << c.width << " at " << x;
    EXPECT_EQ(At(150, 150 - c.outer) != 0, true);
    EXPECT_EQ(At(150, 150 - c.outer - 1), 0);
  }
  // A negative radius draws nothing.
  renderfix::Begin(Records().Circle(150, Y(150), -20, 0));
  renderfix::DrawAll();
  EXPECT_EQ(Lit().count, 0);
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

TEST(ArcRecord, RadiusFromTheStartPointAndCounterClockwise) {
  // Centre (150, 150), start at 40 pixels to the right (0 degrees), end
  // straight above at another distance (90 degrees).
  renderfix::Begin(Records().Arc(150, Y(150), 190, Y(150), 150, Y(30), 0));
  renderfix::DrawAll();
  EXPECT_NE(At(190, 150), 0);   // 0 degrees
  EXPECT_NE(At(150, 110), 0);   // 90 degrees, at the start point's radius
  EXPECT_EQ(At(110, 150), 0);   // 180 degrees: not on the arc
  EXPECT_EQ(At(150, 190), 0);   // 270 degrees
  EXPECT_EQ(Lit().top, 110);

  // Width 6 at the same place: radii 37..43 along 0 degrees.
  renderfix::Begin(Records().Arc(150, Y(150), 190, Y(150), 150, Y(30), 6));
  renderfix::DrawAll();
  for (int x = 185; x <= 195; ++x) EXPECT_EQ(At(x, 150) != 0, x >= 187 && x <= 193) << x;
  // A radius far above 255 pixels.
  renderfix::Begin(Records().Arc(0, Y(0), 0, Y(400), -400, Y(0), 0));
  renderfix::DrawAll();
  // Centre at the viewport's corner, radius 400: at row 240 the arc runs
  // through column 320.
  EXPECT_NE(At(319, 240) | At(320, 240) | At(321, 240), 0);
  EXPECT_GT(Lit().count, 100);
}

TEST(MaskRecord, CrossInCircleOfFixedSize) {
  struct Case { double k; int r; } cases[] = {{1.0, 35}, {0.5, 17}, {2.0, 70}};
  for (const Case& c : cases) {
    // Drawing (150 / k, 150 / k) is viewport pixel (150, 150).
    renderfix::Begin(Records().Mask(static_cast<int>(150 / c.k), static_cast<int>(150 / c.k), 9, 3),
                     c.k, 0, 300 / c.k);
    renderfix::DrawAll();
    const int px = 150, py = 150;
    EXPECT_EQ(Lit(), (Box{px - c.r, py - c.r, px + c.r, py + c.r, Lit().count})) << c.k;
    EXPECT_NE(At(px + c.r / 2, py), 0);
    EXPECT_NE(At(px, py - c.r / 2), 0);
    EXPECT_EQ(At(px + c.r / 2, py + c.r / 2), 0);
  }
}

TEST(Records, AnyValuesStayInsideTheViewport) {
  // Extreme coordinates, widths and radii at a high zoom: drawn or not, but
  // never outside the viewport and never a crash or a hang.
  Plot p;
  p.Segment(-32768, -32768, 32767, 32767, 255)
      .Segment(-32768, 100, 32767, 100, 255)
      .Segment(100, -32768, 100, 32767, 255)
      .Rect(-32768, -32768, 32767, 32767, 255)
      .FilledRect(-32768, -32768, 32767, 32767)
      .Circle(0, 0, 32767, 255)
      .Circle(-32768, 32767, -32768, 255)
      .Arc(0, 0, 32767, 32767, -32768, -32768, 255)
      .Mask(32767, -32768)
      .Text(-32768, 32767, "LLLL", 32767, 7, 43)
      .Polygon({{{-32768, -32768}, {32767, -32768}, {0, 32767}}});
  for (double k : {1.0, 1000.0, 1e-3}) {
    renderfix::Begin(p, k, 0, 300);
    renderfix::DrawAll();
    EXPECT_TRUE(renderfix::AllInsideViewport()) << k;
    EXPECT_EQ(pv::reader.bytesLeft, 0);
  }
}

TEST(Records, RandomWordsStayInsideTheViewport) {
  // Record codes followed by random words, polygon markers and zero bytes
  // mixed in, at several scales: every pass ends and draws nowhere else.
  uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint16_t>(seed >> 48);
  };
  const uint16_t codes[] = {0x80A9, 0x80A8, 0x80A7, 0x80A6, 0x80A3,
                            0x80A5, 0x807A, 0x8095, 0x80A2};
  const uint16_t specials[] = {0x807E, 0x807F, 0x8080, 0x0000, 0x7FFF, 0x8000};
  for (int round = 0; round < 20; ++round) {
    Plot p;
    for (int r = 0; r < 60; ++r) {
      p.Word(codes[next() % 9]);
      const int words = next() % 12;
      for (int w = 0; w < words; ++w)
        p.Word(next() % 4 == 0 ? specials[next() % 6] : next());
    }
    const double k = round % 4 == 0 ? 1e-4 : round % 4 == 1 ? 0.05 : round % 4 == 2 ? 1.0 : 40.0;
    renderfix::Begin(p, k, next() % 1000, next() % 1000);
    renderfix::DrawAll();
    EXPECT_TRUE(renderfix::AllInsideViewport()) << round;
    EXPECT_LE(pv::reader.bytesLeft, 0);
  }
}

}  // namespace
